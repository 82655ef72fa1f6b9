#pragma once
// A procedural sky drawn as the six faces of a cube map: a sky gradient with a sun, a
// ridge of hills on the horizon and a checkered ground, seamless from face to face.

#include <cstdint>
#include <vector>

namespace demo {

// The movie's slots show the faces in this order: +Z, -X, -Z, +X, +Y, -Y. Laid out as
// the program's cross (+X, +Z, -X, -Z in the middle row, +Y above and -Y below +Z),
// neighbouring edges meet.
constexpr int kFaceCount = 6;

// Draws face `slot` (0..5, the order above): size x size straight RGBA pixels.
std::vector<uint8_t> DrawFace(int slot, int size);

}  // namespace demo
