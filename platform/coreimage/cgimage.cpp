// Pictures entering the engine: the source node that decodes a picture and its mask.

#include "platform/coreimage/cgimage.h"

#include <algorithm>

#include "platform/coreimage/buffers.h"
#include "platform/coreimage/error.h"
#include "platform/coreimage/scheduler.h"
#include "platform/coreimage/seamhooks.h"
#include "platform/coreimage/srgb.h"

namespace coreimage {

namespace {

// An 8-bit sRGB picture with a mask, read as linear premultiplied floats. Pixel for
// pixel, so rendering costs only the pixels asked for.
class PictureImage final : public CIImageMBS {
 public:
  explicit PictureImage(CGImageRef image)
      : CIImageMBS({0, 0, image->Width(), image->Height()}), image_(std::move(image)) {}

  Rect RegionOfInterest(const Rect&) const override { return {}; }
  bool IsLocal() const override { return true; }

  void RenderInto(const PixelView& out) const override {
    const Rect inside = out.Area().Intersected(Extent());
    out.ClearOutside(inside);
    if (inside.IsEmpty()) return;
    const SRGB& srgb = SRGB::Tables();
    ParallelFor(inside.height, inside.width, [&](int begin, int end) {
      for (int y = inside.y + begin; y < inside.y + end; ++y) {
        Vec4* row = out.Row(y) - out.Area().x;
        ForEachPixel(y, inside.x, inside.Right(), [&](int x, QRgb colour, int alpha) {
          row[x] = Vec4{srgb.Decode(static_cast<uint8_t>(qRed(colour))),
                        srgb.Decode(static_cast<uint8_t>(qGreen(colour))),
                        srgb.Decode(static_cast<uint8_t>(qBlue(colour))), 1.0f} *
                   (static_cast<float>(alpha) / 255.0f);
        });
      }
    });
    NotePicturePixelsRead(inside.Area());
  }

 protected:
  // Decoding to linear light and encoding back gives every 8-bit code back exactly, so a
  // picture's own pixels go straight to the rendered picture.
  bool CopyInto(const Rect& area, uchar* bits, qsizetype bytesPerLine) const override {
    const Rect inside = area.Intersected(Extent());
    ParallelFor(area.height, area.width, [&](int begin, int end) {
      for (int y = area.y + begin; y < area.y + end; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + (y - area.y) * bytesPerLine) - area.x;
        if (inside.IsEmpty() || y < inside.y || y >= inside.Bottom()) {
          std::fill(row + area.x, row + area.Right(), 0u);
          continue;
        }
        std::fill(row + area.x, row + inside.x, 0u);
        std::fill(row + inside.Right(), row + area.Right(), 0u);
        ForEachPixel(y, inside.x, inside.Right(), [&](int x, QRgb colour, int alpha) {
          row[x] = alpha == 255
                       ? colour
                       : qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
        });
      }
    });
    NotePicturePixelsRead(inside.Area());
    return true;
  }

 private:
  // Calls visit(x, straight colour, alpha 0..255) for pixels [left, right) of row y.
  template <typename Visit>
  void ForEachPixel(int y, int left, int right, Visit&& visit) const {
    const QImage& picture = image_->Picture().Image();
    const QImage& mask = image_->Mask().Image();
    const auto* colours = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    const auto* opacity =
        y < mask.height() ? reinterpret_cast<const QRgb*>(mask.constScanLine(y)) : nullptr;
    const int maskRight = opacity ? std::min(right, mask.width()) : left;
    for (int x = left; x < right; ++x) {
      const QRgb colour = qUnpremultiply(colours[x]) | 0xff000000u;
      // Mask grey 0 (black) is opaque, 255 (white) clear; beyond the mask, opaque.
      const int alpha = x < maskRight ? 255 - qGray(qUnpremultiply(opacity[x])) : 255;
      visit(x, colour, alpha);
    }
  }

  CGImageRef image_;
};

}  // namespace

CGImageRef CGCreateImageMBS(const BitmapMBS& picture, const BitmapMBS& mask) {
  return std::make_shared<const CGImageMBS>(picture, mask);
}

CIImageRef NewCIImagewithCGImageMBS(const CGImageRef& image) {
  if (!image) throw Error("NewCIImagewithCGImageMBS", "no image");
  return std::make_shared<const PictureImage>(image);
}

}  // namespace coreimage
