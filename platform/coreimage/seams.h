#pragma once
// Test seams of the image-filter layer: what tests need to watch the layer from outside
// (how many filter and transform objects were made, how many picture pixels a render
// read) and to make a filter fail on demand, through the same path a real failure takes.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace coreimage::seams {

// Counts since the program started.
int64_t FilterObjectsMade();     // CIFilter...MBS objects constructed
int64_t TransformObjectsMade();  // NSAffineTransformMBS objects constructed
int64_t PicturePixelsRead();     // picture pixels read by renders

// A filter object as its outputImage is read: its name, whether an input image is set,
// and its numeric inputs by name.
struct FilterCall {
  std::string_view filter;
  bool hasInputImage = false;
  std::vector<std::pair<std::string_view, double>> inputs;
  double Input(std::string_view name) const;
};
using FilterObserver = std::function<void(const FilterCall&)>;

// Installs `observer` (empty to remove) and returns the one it replaces. It is called on
// every outputImage read, before the output is made; an exception it throws leaves
// outputImage as the filter's own failure would.
FilterObserver SetFilterObserver(FilterObserver observer);

// Makes the render pool's thread starts fail, as when the system has no threads left
// (std::system_error), once `count` more have succeeded; a negative count lets every
// start succeed again.
void FailThreadStartsAfter(int count);

}  // namespace coreimage::seams
