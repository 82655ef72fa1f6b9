#include "platform/movie/decode/frame_converter.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace movie::detail {

namespace {

// A sample aspect ratio further from square than this either way is damaged metadata
// and is ignored: real anamorphic formats stay within 2:1, and a wild one would make a
// tiny coded frame into a huge picture.
constexpr int64_t kMaxAspectStretch = 8;

// Whether a frame of this size is within kMaxFrameSide and kMaxFramePixels.
bool WithinFrameBounds(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxFrameSide && height <= kMaxFrameSide &&
         width * height <= kMaxFramePixels;
}

// Full-quality conversion: accurate rounding and chroma interpolated to every pixel, so a
// solid colour of a lossless movie comes out exact and colour edges stay clean.
constexpr int kScalerFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;

AVPixelFormat ScalerFormat(PixelLayout layout) {
  return layout == PixelLayout::NativeARGB ? AV_PIX_FMT_RGB32 : AV_PIX_FMT_RGBA;
}

// Pixels of movies with an alpha channel are shown opaque.
void MakeOpaque(uint8_t* row, int width, PixelLayout layout) {
  if (layout == PixelLayout::RGBA) {
    for (int x = 0; x < width; ++x) row[4 * x + 3] = 0xFF;
  } else {
    auto* pixels = reinterpret_cast<uint32_t*>(row);
    for (int x = 0; x < width; ++x) pixels[x] |= 0xFF000000u;
  }
}

}  // namespace

FrameConverter::FrameConverter(int codedWidth, int codedHeight, int sarNum, int sarDen,
                               int rotation)
    : upright_width_(codedWidth), upright_height_(codedHeight), rotation_(rotation) {
  const bool plausible = int64_t{sarNum} <= kMaxAspectStretch * sarDen &&
                         int64_t{sarDen} <= kMaxAspectStretch * sarNum;
  if (sarNum > 0 && sarDen > 0 && sarNum != sarDen && plausible)
    upright_width_ = static_cast<int>(std::max<int64_t>(1, av_rescale(codedWidth, sarNum, sarDen)));
  if (!WithinFrameBounds(codedWidth, codedHeight) ||
      !WithinFrameBounds(upright_width_, upright_height_)) {
    upright_width_ = upright_height_ = 0;  // no picture
  }
  const bool sideways = rotation_ == 90 || rotation_ == 270;
  width_ = sideways ? upright_height_ : upright_width_;
  height_ = sideways ? upright_width_ : upright_height_;
}

bool FrameConverter::PrepareScaler(const AVFrame& frame, PixelLayout layout) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  if (!desc || frame.width <= 0 || frame.height <= 0) return false;
  const bool yuv = !(desc->flags & AV_PIX_FMT_FLAG_RGB);
  const ScalerKey key{frame.format,
                      frame.width,
                      frame.height,
                      static_cast<int>(layout),
                      yuv ? ColourMatrix(frame) : -1,
                      yuv ? int(IsFullRange(frame)) : -1};
  if (scaler_ && key == key_) return true;

  scaler_.reset(sws_alloc_context());
  if (!scaler_) return false;
  SwsContext* sws = scaler_.get();
  av_opt_set_int(sws, "srcw", frame.width, 0);
  av_opt_set_int(sws, "srch", frame.height, 0);
  av_opt_set_int(sws, "src_format", frame.format, 0);
  av_opt_set_int(sws, "dstw", upright_width_, 0);
  av_opt_set_int(sws, "dsth", upright_height_, 0);
  av_opt_set_int(sws, "dst_format", ScalerFormat(layout), 0);
  av_opt_set_int(sws, "sws_flags", kScalerFlags, 0);
  av_opt_set_int(sws, "threads", 0, 0);  // slices on every core
  if (sws_init_context(sws, nullptr, nullptr) < 0) {
    scaler_.reset();
    return false;
  }
  if (yuv) {
    // Tell swscale the stream's own matrix and range; the output is full-range RGB.
    const int* matrix = sws_getCoefficients(key.matrix);
    sws_setColorspaceDetails(scaler_.get(), matrix, key.fullRange, matrix, 1, 0, 1 << 16, 1 << 16);
  }
  key_ = key;
  return true;
}

bool FrameConverter::Scale(const AVFrame& frame, PixelLayout layout, uint8_t* out, int stride) {
  // The threaded scaler takes frames; ours borrows the caller's pixels (no-op free).
  FramePtr target = NewFrame();
  target->format = ScalerFormat(layout);
  target->width = upright_width_;
  target->height = upright_height_;
  target->data[0] = out;
  target->linesize[0] = stride;
  target->buf[0] = av_buffer_create(
      out, static_cast<size_t>(stride) * upright_height_, [](void*, uint8_t*) {}, nullptr, 0);
  if (!target->buf[0]) return false;
  return sws_scale_frame(scaler_.get(), target.get(), &frame) >= 0;
}

bool FrameConverter::Convert(const AVFrame& frame, PixelLayout layout, uint8_t* dst,
                             std::ptrdiff_t stride) {
  if (width_ == 0 || !PrepareScaler(frame, layout)) return false;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  const bool has_alpha = (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;

  uint8_t* out = dst;
  int out_stride = static_cast<int>(stride);
  if (rotation_ != 0) {
    upright_.resize(static_cast<size_t>(upright_width_) * upright_height_);
    out = reinterpret_cast<uint8_t*>(upright_.data());
    out_stride = upright_width_ * 4;
  }
  if (!Scale(frame, layout, out, out_stride)) return false;
  if (has_alpha) {
    for (int y = 0; y < upright_height_; ++y)
      MakeOpaque(out + static_cast<std::ptrdiff_t>(y) * out_stride, upright_width_, layout);
  }
  if (rotation_ == 0) return true;

  // Turn clockwise: destination (x, y) takes the upright pixel (ux, uy) below.
  const int uw = upright_width_;
  const int uh = upright_height_;
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width_; ++x) {
      int ux = x, uy = y;
      if (rotation_ == 90) {
        ux = y;
        uy = uh - 1 - x;
      } else if (rotation_ == 180) {
        ux = uw - 1 - x;
        uy = uh - 1 - y;
      } else {  // 270
        ux = uw - 1 - y;
        uy = x;
      }
      row[x] = upright_[static_cast<size_t>(uy) * uw + ux];
    }
  }
  return true;
}

}  // namespace movie::detail
