#include "platform/coreimage/cgcontext.h"

#include <QPainter>
#include <algorithm>

#include "platform/coreimage/error.h"
#include "platform/gui/graphics.h"

namespace coreimage {

namespace {

// The masked pixels of the image drawn last on this thread: a window repaints the same
// image on every expose, and an image never changes, so its mask is applied once.
const QImage& MaskedPixels(const CGImageRef& image) {
  thread_local std::weak_ptr<const CGImageMBS> last;
  thread_local QImage pixels;
  if (last.lock() != image) {
    pixels = MaskedImage(*image);
    last = image;
  }
  return pixels;
}

}  // namespace

void CGContextMBS::ClearRect(const CGRectMBS& rect) {
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  painter_->fillRect(QRectF(rect.left, rect.top, rect.width, rect.height), Qt::transparent);
  painter_->restore();
}

void CGContextMBS::DrawPicture(const CGImageRef& image, const CGRectMBS& rect) {
  if (!image) throw Error("CGContextMBS.DrawPicture", "no image");
  const QImage& masked = MaskedPixels(image);
  const QRectF target(rect.left, rect.top, rect.width, rect.height);
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Only a rectangle of another size than the image needs resampling.
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, target.size() != masked.size());
  painter_->drawImage(target, masked);
  painter_->restore();
}

CGContextMBS WindowCGContextMBS(const gui::Graphics& g) {
  QPainter* painter = g.Painter();
  if (painter == nullptr || !painter->isActive()) {
    throw Error("CGContextMBS", "not drawing in a window's paint");
  }
  return CGContextMBS(*painter);
}

QImage MaskedImage(const CGImageMBS& image) {
  const QImage& picture = image.Picture().Image();
  const QImage& mask = image.Mask().Image();
  QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < picture.height(); ++y) {
    const auto* colours = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    const auto* opacity =
        y < mask.height() ? reinterpret_cast<const QRgb*>(mask.constScanLine(y)) : nullptr;
    const int maskRight = opacity != nullptr ? std::min(picture.width(), mask.width()) : 0;
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb colour = qUnpremultiply(colours[x]);
      // Mask grey 0 (black) is opaque, 255 (white) clear.
      const int alpha = x < maskRight ? 255 - qGray(qUnpremultiply(opacity[x])) : 255;
      row[x] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
    }
  }
  return out;
}

}  // namespace coreimage
