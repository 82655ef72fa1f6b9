// PNGu::SavePicture: checks, then header, compressed rows and end, into a file that
// replaces its target only when complete.

#include <new>

#include "platform/png/png_internal.h"
#include "platform/png/pngu.h"

namespace PNGu {

namespace {

bool Save(const gui::FolderItem& file, const gui::Picture& picture, float gamma) {
  QImage image = picture.Image();
  if (image.isNull()) return false;
  if (image.format() != QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  const int channels = detail::HasTransparency(image) ? 4 : 3;

  detail::ReplacementFile out;
  if (!out.Open(file.NativePath())) return false;
  detail::PngChunkWriter png(out);
  if (!png.WriteHeader(static_cast<std::uint32_t>(image.width()),
                       static_cast<std::uint32_t>(image.height()), channels, gamma)) {
    return false;
  }
  const auto writeData = [&png](detail::Bytes piece) { return png.WriteChunk("IDAT", piece); };
  return detail::DeflateImage(image, channels, writeData) && png.WriteChunk("IEND", {}) &&
         out.Commit();
}

}  // namespace

bool SavePicture(const gui::FolderItemRef& file, const gui::PictureRef& picture, float gamma) {
  if (!file || !file->IsValid() || !picture) return false;
  try {
    return Save(*file, *picture, gamma);
  } catch (const std::bad_alloc&) {
    return false;  // a picture too large for the memory left is a file not saved
  }
}

}  // namespace PNGu
