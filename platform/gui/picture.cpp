#include "platform/gui/picture.h"

#include <sys/mman.h>

#include "platform/gui/graphics.h"

namespace gui {

namespace {

constexpr QImage::Format kPictureFormat = QImage::Format_ARGB32_Premultiplied;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Mapping {
  void* memory;
  std::size_t bytes;
};

// A cleared image. Large ones live in memory aligned to and advised for huge pages: the
// pipeline makes pictures of tens of megabytes for every face, and faulting them in 4 KiB
// at a time costs more than the filters themselves.
QImage ClearImage(int width, int height) {
  const std::size_t bytesPerLine = static_cast<std::size_t>(width) * 4;
  const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(height);
  if (bytes < kHugePage) {
    QImage image(width, height, kPictureFormat);
    image.fill(Qt::transparent);
    return image;
  }
  // Fresh anonymous memory comes zeroed (transparent), a huge page at a time.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return QImage();
#ifdef MADV_HUGEPAGE
  madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: failure changes nothing
#endif
  auto* mapping = new Mapping{memory, rounded};
  return QImage(
      static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(bytesPerLine),
      kPictureFormat,
      [](void* info) {
        auto* m = static_cast<Mapping*>(info);
        munmap(m->memory, m->bytes);
        delete m;
      },
      mapping);
}

}  // namespace

QColor RGBSurface::Pixel(int x, int y) const {
  if (!image_->valid(x, y)) return QColor(0, 0, 0, 0);
  return QColor::fromRgba(
      qUnpremultiply(reinterpret_cast<const QRgb*>(image_->constScanLine(y))[x]));
}

void RGBSurface::SetPixel(int x, int y, const QColor& color) {
  if (!image_->valid(x, y)) return;
  reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = qPremultiply(color.rgba());
}

Picture::Picture(int width, int height, int /*depth*/)
    : image_(ClearImage(std::max(width, 0), std::max(height, 0))) {}

Picture::Picture(QImage image)
    : image_(image.format() == kPictureFormat ? std::move(image)
                                              : image.convertToFormat(kPictureFormat)) {}

Graphics Picture::Graphics() { return gui::Graphics(*this); }

PictureRef NewPicture(int width, int height, int depth) {
  return std::make_shared<Picture>(width, height, depth);
}

}  // namespace gui
