#pragma once
// The nodes' side of the test seams (seams.h): what the nodes report as they are made
// and rendered, and the points where the seams may make them fail. Private to this folder.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace coreimage {

void NoteFilterMade();
void NoteTransformMade();
void NotePicturePixelsRead(int64_t count);
// Throws std::system_error when the seams make this thread start fail.
void NoteThreadStart();
void ObserveOutputImage(std::string_view filter, bool hasInputImage,
                        std::initializer_list<std::pair<std::string_view, double>> inputs);

}  // namespace coreimage
