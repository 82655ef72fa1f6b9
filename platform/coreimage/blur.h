#pragma once
// The Gaussian blur shared by the blur and bloom nodes, and the checks both filters make.
// Private to this folder.

#include <vector>

#include "platform/coreimage/ciimage.h"
#include "platform/coreimage/rect.h"
#include "platform/coreimage/upstream.h"

namespace coreimage {

// A Gaussian blur of standard deviation sigma, planned once per node.
//
// The exact operation: convolution with the Gaussian kernel exp(-d^2 / (2 sigma^2)) in
// each direction, cut off at ceil(4 sigma) and normalised (the cut loses less than 1e-4
// of the weight). Small sigmas are computed exactly so. Larger ones run on a grid of
// every f-th pixel (f = floor(sigma / kCoarseSigma)): the input is decimated with a tent
// filter, blurred exactly on the grid with the standard deviation that leaves the same
// total variance, and interpolated back with Catmull-Rom cubics. The tent splits each
// pixel between its two nearest grid points, so its mass stays centred where it was; the
// cubics reproduce quadratics, so they add no blur and no ripple of their own. The result stays
// within one 8-bit level of the exact convolution and costs about the same for any sigma. The grid
// is anchored in image space, so every pixel's value is the same whatever region is asked.
class BlurPlan {
 public:
  explicit BlurPlan(double sigma);
  // Input pixels needed for `out`.
  Rect InputRegion(const Rect& out) const;
  // out = inputGain * input + blurGain * blur(input) over out's area, clear outside
  // `extent`. inputGain 0 skips reading the input itself.
  // `input` is the node's read of its input, declared by InputRegion(out.Area()).
  void Render(const Upstream& input, const PixelView& out, const Rect& extent, float inputGain,
              float blurGain) const;
  // The same over each pass's area, handed to the pass's sink strip by strip as the last
  // pass makes them; `input` is declared by InputRegion of the passes' union. The blur
  // is made once for all passes; a sum with the input reads the input again, pass by
  // pass, instead of keeping it.
  void RenderStrips(const Upstream& input, const std::vector<StripPass>& passes, const Rect& extent,
                    float inputGain, float blurGain) const;

  int Factor() const { return factor_; }
  int Reach() const { return reach_; }

 private:
  class Blurred;
  // `out`, when set, is the one pass's memory: a blur alone is made straight into it.
  void RenderPasses(const Upstream& input, const std::vector<StripPass>& passes,
                    const PixelView* out, const Rect& extent, float inputGain,
                    float blurGain) const;
  // Fine pixel x has its centre at coarse position (x + 0.5) / f - 0.5 (sample c sits at
  // fine (c + 0.5) f): `sample` is the coarse sample at or left of it, `weight` the share
  // of the next one.
  void Position(int x, int& sample, float& weight) const;
  // The first fine pixel whose position lies at or right of `sample`.
  int FirstFine(int sample) const;
  // The coarse samples needed to interpolate `out`.
  Rect CoarseSamples(const Rect& out) const;

  int factor_ = 1;              // fine pixels per coarse cell side; 1: exact convolution
  int reach_ = 0;               // kernel half-width on the grid it runs on
  std::vector<float> weights_;  // 2 * reach_ + 1 taps, summing to 1
};

// What every blurring filter needs of its inputs (an image; a radius >= 0 and not too
// large) and the extent of its output (the input's grown by ceil(3 radius)); throw Error.
void CheckBlurInputs(const char* operation, const CIImageRef& image, double radius);
Rect BlurredExtent(const char* operation, const CIImageMBS& input, double sigma);

}  // namespace coreimage
