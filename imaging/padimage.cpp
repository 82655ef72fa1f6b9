// PadImage: the picture centred in a larger one, its edges repeated outward.

#include "imaging/mbs_coreimageutils.h"
#include "platform/coreimage/error.h"
#include "platform/gui/graphics.h"

namespace MBS_CoreImageUtils {

PictureRef PadImage(const PictureRef& picture, int32_t targetWidth, int32_t targetHeight) {
  if (!picture) throw coreimage::Error("PadImage", "no picture");
  if (targetWidth < 1 || targetHeight < 1) {
    throw coreimage::Error("PadImage", "the target must be at least 1 x 1 pixels");
  }
  const int32_t w = picture->Width();
  const int32_t h = picture->Height();
  PictureRef padded = gui::NewPicture(targetWidth, targetHeight, 32);

  // Where the picture lands: ox, oy are whole or halves, and each sum is converted whole.
  const double ox = (static_cast<double>(targetWidth) - w) / 2;
  const double oy = (static_cast<double>(targetHeight) - h) / 2;
  const int32_t X0 = conv(ox), Y0 = conv(oy);          // picture's left and top; band sizes
  const int32_t XR = conv(ox + w), YB = conv(oy + h);  // right and bottom bands' edges
  const int32_t XL = conv(ox + w - 1), YL = conv(oy + h - 1);  // picture's last column, row

  gui::Graphics g = padded->Graphics();
  gui::RGBSurface surface = padded->RGBSurface();
  g.DrawPicture(*picture, X0, Y0);
  g.DrawPicture(*picture, 0, Y0, X0, h, 0, 0, 1, h);       // left band: first column
  g.DrawPicture(*picture, XR, Y0, X0, h, w - 1, 0, 1, h);  // right band: last column
  g.DrawPicture(*picture, X0, 0, w, Y0, 0, 0, w, 1);       // top band: first row
  // Each corner takes the colour of the picture's corner pixel as drawn into the new one.
  g.ForeColor = surface.Pixel(X0, Y0);
  g.FillRect(0, 0, X0, Y0);
  g.ForeColor = surface.Pixel(XL, Y0);
  g.FillRect(XR, 0, X0, Y0);
  g.DrawPicture(*picture, X0, YB, w, Y0, 0, h - 1, w, 1);  // bottom band: last row
  g.ForeColor = surface.Pixel(X0, YL);
  g.FillRect(0, YB, X0, Y0);
  g.ForeColor = surface.Pixel(XL, YL);
  g.FillRect(XR, YB, X0, Y0);
  return padded;
}

}  // namespace MBS_CoreImageUtils
