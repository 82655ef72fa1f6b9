#pragma once
// Private to platform/movie: turns decoded frames into 8-bit pixels as they are displayed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/movie/decode/ffmpeg_support.h"

namespace movie::detail {

// Where the four bytes of a pixel go.
enum class PixelLayout {
  NativeARGB,  // one 32-bit word 0xAARRGGBB in host order (QImage's ARGB32 formats)
  RGBA,        // bytes R, G, B, A
};

// The largest frame a movie may give, coded or displayed. A run holds six faces of a
// frame's size, a cross of twelve and padded frames of four, about 90 bytes per frame
// pixel in all: some 6 GiB at this bound (8192 x 8192, twice 8K television). A file
// that asks for more has no picture.
constexpr int64_t kMaxFrameSide = 16384;
constexpr int64_t kMaxFramePixels = int64_t{8192} * 8192;

// Converts frames to opaque 4-byte pixels at the displayed size: the coded frame is
// scaled to its display width (sample aspect ratio), then turned by the display
// rotation. Colours are converted with the frame's own matrix and range.
class FrameConverter {
 public:
  // `sarNum`/`sarDen` is the sample aspect ratio (0 or negative: square pixels; further
  // from square than 8:1 either way: damaged, taken as square); `rotation` is clockwise
  // degrees, a multiple of 90.
  FrameConverter(int codedWidth, int codedHeight, int sarNum, int sarDen, int rotation);

  // The displayed size; 0 x 0 when the coded or the displayed frame is beyond the
  // bounds above: such a movie has no picture and Convert always fails.
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Writes Height() rows of Width() pixels, `stride` bytes apart. False when the frame
  // cannot be converted (unknown pixel format, scaler failure).
  bool Convert(const AVFrame& frame, PixelLayout layout, uint8_t* dst, std::ptrdiff_t stride);

 private:
  struct ScalerKey {
    int format = -1, width = 0, height = 0, layout = -1, matrix = -1, fullRange = -1;
    bool operator==(const ScalerKey&) const = default;
  };
  bool PrepareScaler(const AVFrame& frame, PixelLayout layout);
  // Scales the frame to the upright size into `out`.
  bool Scale(const AVFrame& frame, PixelLayout layout, uint8_t* out, int stride);

  int upright_width_;  // after the aspect ratio, before the rotation
  int upright_height_;
  int rotation_;
  int width_;
  int height_;
  SwsContextPtr scaler_;
  ScalerKey key_;
  std::vector<uint32_t> upright_;  // the scaled frame before it is turned
};

}  // namespace movie::detail
