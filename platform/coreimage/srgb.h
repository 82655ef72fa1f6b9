#pragma once
// sRGB <-> linear light, through tables built once. Private to this folder.

#include <cstdint>

namespace coreimage {

// sRGB <-> linear light. Decoding is a table; encoding rounds to the nearest 8-bit code
// (exactly inverting the table) after clamping to [0, 1]; NaN encodes as 0.
class SRGB {
 public:
  static const SRGB& Tables();  // built once
  float Decode(uint8_t code) const { return decode_[code]; }
  uint8_t Encode(float linear) const {
    const float v = linear < 1.0f ? linear : 1.0f;
    if (!(v > 0.0f)) return 0;
    int code = firstCode_[static_cast<int>(v * kBuckets)];
    while (v >= boundary_[code]) ++code;
    return static_cast<uint8_t>(code);
  }

 private:
  SRGB();
  // Buckets of the encoder's first guess; each holds at most one code boundary, since the
  // steepest part of the curve (near black) spans 3295 codes per unit of linear light.
  static constexpr int kBuckets = 4096;
  float decode_[256];
  float boundary_[256];  // boundary_[c]: lowest linear value encoded as c + 1
  uint8_t firstCode_[kBuckets + 1];
};

}  // namespace coreimage
