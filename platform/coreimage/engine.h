#pragma once
// The filter engine's private parts, shared by the node files of this folder: pixel
// buffers, the render scheduler, sRGB conversion, the blur, and the test seams' hooks.
//
// Pixels are four floats (r, g, b, a): linear light, colour premultiplied by alpha.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/coreimage/ciimage.h"
#include "platform/coreimage/rect.h"

namespace coreimage {

using Vec4 = float __attribute__((vector_size(16)));

// Largest number of pixels one buffer may hold (2 GiB of floats); a larger render fails
// with Error instead of exhausting memory.
inline constexpr int64_t kMaxBufferPixels = int64_t{1} << 27;
// Extents stay within +-kMaxCoordinate so that rectangle arithmetic never overflows.
inline constexpr int64_t kMaxCoordinate = int64_t{1} << 29;

// Floor division and its remainder for negative coordinates as well.
inline int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
inline int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }

// Throws Error(operation, ...) unless `r` lies within +-kMaxCoordinate.
void CheckExtent(std::string_view operation, int64_t x, int64_t y, int64_t right, int64_t bottom);

// A window onto pixels standing for `area` of image space. Rows are `stride` pixels apart.
class PixelView {
 public:
  PixelView() = default;
  PixelView(const Rect& area, Vec4* origin, std::ptrdiff_t stride)
      : area_(area), origin_(origin), stride_(stride) {}

  const Rect& Area() const { return area_; }
  // Pixel (area.x, y) of row y (image coordinates).
  Vec4* Row(int y) const { return origin_ + (y - area_.y) * stride_; }
  Vec4& At(int x, int y) const { return Row(y)[x - area_.x]; }
  // The part of this view over `r`, which lies inside Area().
  PixelView Sub(const Rect& r) const { return PixelView(r, &At(r.x, r.y), stride_); }
  // The same memory standing for `r`, a rectangle of the same size elsewhere.
  PixelView Moved(const Rect& r) const { return PixelView(r, origin_, stride_); }
  // Sets every pixel outside `keep` to clear.
  void ClearOutside(const Rect& keep) const;

 private:
  Rect area_;
  Vec4* origin_ = nullptr;
  std::ptrdiff_t stride_ = 0;
};

// Uninitialised memory for `count` pixels. Large blocks are aligned to and advised as huge
// pages, and a large block given back is kept for the next render that needs as much
// (up to kCachedPixelBytes in all): first touches of fresh memory are what large
// renders otherwise spend most on, and a face of a run needs the same buffers as the
// face before. Throws Error when `count` exceeds kMaxBufferPixels or the memory cannot
// be had.
inline constexpr std::size_t kCachedPixelBytes = std::size_t{256} << 20;
struct FreePixels {
  std::size_t bytes = 0;  // the block's size; large blocks go back to the cache
  void operator()(Vec4* pixels) const;
};
using PixelMemory = std::unique_ptr<Vec4[], FreePixels>;
PixelMemory AllocatePixels(int64_t count);

// Owns the pixels of one rectangle (see AllocatePixels). The pixels start undefined.
class PixelBuffer {
 public:
  explicit PixelBuffer(const Rect& area);
  PixelView View() const { return PixelView(area_, pixels_.get(), area_.width); }

 private:
  Rect area_;
  PixelMemory pixels_;
};

// Scratch pixels of the calling thread, reused from piece to piece and render to render.
// Leases nest (a piece may lease while an outer lease of the same thread is held).
class ScratchPixels {
 public:
  explicit ScratchPixels(std::size_t count);
  ~ScratchPixels();
  ScratchPixels(const ScratchPixels&) = delete;
  ScratchPixels& operator=(const ScratchPixels&) = delete;
  Vec4* Data() const { return data_; }
  PixelView View(const Rect& area) const { return PixelView(area, data_, area.width); }

 private:
  Vec4* data_;
};

// The scheduler. Splits [0, count) into pieces and runs `work(begin, end)` for each on the
// render pool, the calling thread included; returns when all are done and rethrows the
// first exception a piece raised. `itemPixels` is what one item costs, in pixels: a
// piece holds enough items to be worth handing out and few enough that its scratch stays
// small. Called from inside a piece it runs the pieces one after another on that thread,
// so nodes may call it at any depth.
void ParallelFor(int count, int64_t itemPixels,
                 const std::function<void(int begin, int end)>& work);

// Runs `work` on row strips of `out`, each strip holding the input's pixels for the
// strip first: a local input renders strip by strip (one pass over cache-warm memory),
// any other renders `out` whole first. Pointwise nodes are written with it.
void RenderPointwise(const CIImageMBS& input, const PixelView& out,
                     const std::function<void(const PixelView& strip)>& work);

// The pixels of `input` over `region`, for a node that reads them in pieces: a local
// input is rendered piece by piece as asked, any other once, whole, up front.
class InputPixels {
 public:
  InputPixels(const CIImageMBS& input, const Rect& region);
  // `area` (inside the region); rendered into `holder` when it must be computed now.
  PixelView Fetch(const Rect& area, std::optional<ScratchPixels>& holder) const;

 private:
  const CIImageMBS& input_;
  std::optional<PixelBuffer> whole_;
};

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
  void Render(const CIImageMBS& input, const PixelView& out, const Rect& extent, float inputGain,
              float blurGain) const;

  int Factor() const { return factor_; }
  int Reach() const { return reach_; }

 private:
  void RenderDirect(const CIImageMBS& input, const PixelView& out, const Rect& extent,
                    float inputGain, float blurGain) const;
  void RenderCoarse(const CIImageMBS& input, const PixelView& out, const Rect& extent,
                    float inputGain, float blurGain) const;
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

// Test seams' hooks (see seams.h).
void NoteFilterMade();
void NoteTransformMade();
void NotePicturePixelsRead(int64_t count);
// Throws std::system_error when the seams make this thread start fail.
void NoteThreadStart();
void ObserveOutputImage(std::string_view filter, bool hasInputImage,
                        std::initializer_list<std::pair<std::string_view, double>> inputs);

}  // namespace coreimage
