#pragma once
// The way from a picture into the filter engine: a picture's bitmap, a Quartz-style
// image made of a picture and a mask, and a CIImageMBS made from that.

#include <QImage>
#include <memory>

#include "platform/coreimage/ciimage.h"
#include "platform/gui/picture.h"

namespace coreimage {

// A picture's pixels as they are when it is taken (later drawing on the picture does not
// reach it); shares the picture's memory until the picture changes.
class BitmapMBS {
 public:
  explicit BitmapMBS(const gui::Picture& picture) : image_(picture.Image()) {}
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;  // Format_ARGB32_Premultiplied
};

// An image of a picture with a mask as its transparency. The colour of each pixel is the
// picture's own (unpremultiplied); its opacity is the mask's: black opaque, white clear,
// grey in between (by the mask pixel's grey level). Where the mask does not reach (a mask
// smaller than the picture), the image is opaque.
class CGImageMBS {
 public:
  CGImageMBS(BitmapMBS picture, BitmapMBS mask)
      : picture_(std::move(picture)), mask_(std::move(mask)) {}
  int Width() const { return picture_.Width(); }
  int Height() const { return picture_.Height(); }
  const BitmapMBS& Picture() const { return picture_; }
  const BitmapMBS& Mask() const { return mask_; }

 private:
  BitmapMBS picture_;
  BitmapMBS mask_;
};
using CGImageRef = std::shared_ptr<const CGImageMBS>;

CGImageRef CGCreateImageMBS(const BitmapMBS& picture, const BitmapMBS& mask);

// A CIImageMBS of the image's pixels, extent (0, 0, Width, Height). Throws Error when
// `image` is absent.
CIImageRef NewCIImagewithCGImageMBS(const CGImageRef& image);

}  // namespace coreimage
