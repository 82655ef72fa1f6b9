#include "platform/gui/picture.h"

#include "platform/gui/graphics.h"

namespace gui {

namespace {
constexpr QImage::Format kPictureFormat = QImage::Format_ARGB32_Premultiplied;
}

QColor RGBSurface::Pixel(int x, int y) const {
  if (!image_->valid(x, y)) return QColor(0, 0, 0, 0);
  return QColor::fromRgba(qUnpremultiply(reinterpret_cast<const QRgb*>(image_->constScanLine(y))[x]));
}

void RGBSurface::SetPixel(int x, int y, const QColor& color) {
  if (!image_->valid(x, y)) return;
  reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = qPremultiply(color.rgba());
}

Picture::Picture(int width, int height, int /*depth*/)
    : image_(std::max(width, 0), std::max(height, 0), kPictureFormat) {
  image_.fill(Qt::transparent);
}

Picture::Picture(QImage image)
    : image_(image.format() == kPictureFormat ? std::move(image)
                                              : image.convertToFormat(kPictureFormat)) {}

Graphics Picture::Graphics() { return gui::Graphics(*this); }

PictureRef NewPicture(int width, int height, int depth) {
  return std::make_shared<Picture>(width, height, depth);
}

}  // namespace gui
