// PictureToCIImage and CIImageToPicture: pictures into the filter engine and back.

#include "imaging/mbs_coreimageutils.h"
#include "platform/coreimage/cgimage.h"
#include "platform/coreimage/error.h"
#include "platform/gui/graphics.h"

namespace MBS_CoreImageUtils {

CIImageRef PictureToCIImage(const PictureRef& picture, const PictureRef& mask) {
  if (!picture) throw coreimage::Error("PictureToCIImage", "no picture");
  const int32_t w = picture->Width();
  const int32_t h = picture->Height();
  const coreimage::BitmapMBS pictureBitmap(*picture);
  if (!mask) {
    // A new mask painted black all over makes every pixel opaque. An empty mask says the
    // same (where no mask reaches, the image is opaque) without making and filling a
    // picture of the padded frame's size for every face.
    const coreimage::BitmapMBS noMask(gui::Picture(0, 0, 32));
    return coreimage::NewCIImagewithCGImageMBS(coreimage::CGCreateImageMBS(pictureBitmap, noMask));
  }
  gui::Graphics g = mask->Graphics();
  g.ForeColor = QColor(0, 0, 0);  // black in a mask is opaque
  g.FillRect(0, 0, w, h);
  const coreimage::BitmapMBS maskBitmap(*mask);
  const coreimage::CGImageRef image = coreimage::CGCreateImageMBS(pictureBitmap, maskBitmap);
  return coreimage::NewCIImagewithCGImageMBS(image);
}

PictureRef CIImageToPicture(const CIImageRef& image, int32_t width, int32_t height) {
  if (!image) throw coreimage::Error("CIImageToPicture", "no image");
  const coreimage::Rect& rendering = image->Extent();
  if (width > 0 && height > 0) {
    // The centre of the whole rendering; only that rectangle is rendered, which gives
    // the same pixels as rendering the whole extent and copying the rectangle out.
    const int32_t dx = conv((static_cast<double>(rendering.width) - width) / 2);
    const int32_t dy = conv((static_cast<double>(rendering.height) - height) / 2);
    return image->RenderPicture({rendering.x + dx, rendering.y + dy, width, height});
  }
  return image->RenderPicture();
}

}  // namespace MBS_CoreImageUtils
