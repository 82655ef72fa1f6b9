#pragma once
// The engine's pixels and the memory they live in: limits of coordinates and buffers,
// views onto pixels, owned buffers and per-thread scratch. Private to this folder.
//
// Pixels are four floats (r, g, b, a): linear light, colour premultiplied by alpha.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/coreimage/rect.h"

namespace coreimage {

using Vec4 = float __attribute__((vector_size(16)));

// Largest number of pixels one buffer may hold (2 GiB of floats); a larger render fails
// with Error instead of exhausting memory.
inline constexpr int64_t kMaxBufferPixels = int64_t{1} << 27;
// Throws Error unless a render may hold `count` pixels at once (or read as many, strip by
// strip): at most kMaxBufferPixels.
void CheckPixelCount(int64_t count);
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
// (up to kCachedPixelBytes in all, until ReleaseRenderMemory): first touches of fresh memory are
// what large renders otherwise spend most on, and a face of a run needs the same buffers as the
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

}  // namespace coreimage
