// Pictures entering the engine: the source node that decodes a picture and its mask.

#include "platform/coreimage/cgimage.h"

#include <algorithm>

#include "platform/coreimage/engine.h"
#include "platform/coreimage/error.h"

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
    const QImage& picture = image_->Picture().Image();
    const QImage& mask = image_->Mask().Image();
    const int maskRight = std::min(inside.Right(), mask.width());
    ParallelFor(inside.height, MinRowsPerPiece(inside.width), [&](int begin, int end) {
      for (int y = inside.y + begin; y < inside.y + end; ++y) {
        const auto* colours = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const auto* opacity = y < mask.height()
                                  ? reinterpret_cast<const QRgb*>(mask.constScanLine(y))
                                  : nullptr;
        Vec4* row = out.Row(y) - out.Area().x;
        for (int x = inside.x; x < inside.Right(); ++x) {
          const QRgb colour = qUnpremultiply(colours[x]);
          // Mask grey 0 (black) is opaque, 255 (white) clear.
          const int alpha = opacity && x < maskRight ? 255 - qGray(qUnpremultiply(opacity[x])) : 255;
          const float a = static_cast<float>(alpha) / 255.0f;
          row[x] = Vec4{DecodeSRGB(static_cast<uint8_t>(qRed(colour))),
                        DecodeSRGB(static_cast<uint8_t>(qGreen(colour))),
                        DecodeSRGB(static_cast<uint8_t>(qBlue(colour))), 1.0f} *
                   a;
        }
      }
    });
    NotePicturePixelsRead(inside.Area());
  }

 private:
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
