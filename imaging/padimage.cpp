// PadImage: the picture centred in a larger one, its edges repeated outward.

#include <QImage>
#include <cstring>
#include <functional>

#include "imaging/mbs_coreimageutils.h"
#include "platform/coreimage/error.h"
#include "platform/coreimage/renderthreads.h"
#include "platform/gui/graphics.h"

namespace MBS_CoreImageUtils {

namespace {

// Draws the padding of `picture` over the whole of `padded`; `clear` first makes each
// band transparent, as a new picture is, for a picture that holds older pixels.
void Pad(const gui::Picture& picture, gui::Picture& padded, bool clear) {
  const int32_t targetWidth = padded.Width();
  const int32_t targetHeight = padded.Height();
  const int32_t w = picture.Width();
  const int32_t h = picture.Height();

  // Where the picture lands: ox, oy are whole or halves, and each sum is converted whole.
  const double ox = (static_cast<double>(targetWidth) - w) / 2;
  const double oy = (static_cast<double>(targetHeight) - h) / 2;
  const int32_t X0 = conv(ox), Y0 = conv(oy);                  // picture's left and top; band sizes
  const int32_t XR = conv(ox + w), YB = conv(oy + h);          // right and bottom bands' edges
  const int32_t XL = conv(ox + w - 1), YL = conv(oy + h - 1);  // picture's last column, row

  // The drawing runs on the render threads, band by band of rows: a band is a picture
  // over the new picture's own memory, so drawing on it at coordinates moved up by the
  // band's top draws on the new picture, clipped to the band. Each pixel is drawn as
  // when the whole picture is drawn at once.
  QImage& whole = padded.Image();
  uchar* bits = whole.bits();  // taken here, once: bands must not detach the image
  const qsizetype bytesPerLine = whole.bytesPerLine();
  const auto inBands = [&](const std::function<void(gui::Graphics & g, int dy)>& draw) {
    coreimage::ParallelRows(targetHeight, targetWidth, [&](int begin, int end) {
      gui::Picture band(QImage(bits + begin * bytesPerLine, targetWidth, end - begin, bytesPerLine,
                               whole.format()));
      gui::Graphics g = band.Graphics();
      draw(g, -begin);
    });
  };

  if (clear) {
    coreimage::ParallelRows(targetHeight, targetWidth, [&](int begin, int end) {
      std::memset(bits + begin * bytesPerLine, 0,
                  static_cast<std::size_t>(end - begin) * bytesPerLine);
    });
  }
  inBands([&](gui::Graphics& g, int dy) {
    g.DrawPicture(picture, X0, Y0 + dy);
    g.DrawPicture(picture, 0, Y0 + dy, X0, h, 0, 0, 1, h);       // left band: first column
    g.DrawPicture(picture, XR, Y0 + dy, X0, h, w - 1, 0, 1, h);  // right band: last column
    g.DrawPicture(picture, X0, dy, w, Y0, 0, 0, w, 1);           // top band: first row
  });
  // Each corner takes the colour of the picture's corner pixel as drawn into the new one.
  // The four pixels lie in the picture's copy, which the corners and the bottom band
  // (from row YB = YL + 1 on) do not reach, so all four are read before any is filled.
  gui::RGBSurface surface = padded.RGBSurface();
  const QColor topLeft = surface.Pixel(X0, Y0), topRight = surface.Pixel(XL, Y0);
  const QColor bottomLeft = surface.Pixel(X0, YL), bottomRight = surface.Pixel(XL, YL);
  inBands([&](gui::Graphics& g, int dy) {
    g.ForeColor = topLeft;
    g.FillRect(0, dy, X0, Y0);
    g.ForeColor = topRight;
    g.FillRect(XR, dy, X0, Y0);
    g.DrawPicture(picture, X0, YB + dy, w, Y0, 0, h - 1, w, 1);  // bottom band: last row
    g.ForeColor = bottomLeft;
    g.FillRect(0, YB + dy, X0, Y0);
    g.ForeColor = bottomRight;
    g.FillRect(XR, YB + dy, X0, Y0);
  });
}

void CheckPadding(const PictureRef& picture, int32_t targetWidth, int32_t targetHeight) {
  if (!picture) throw coreimage::Error("PadImage", "no picture");
  if (targetWidth < 1 || targetHeight < 1) {
    throw coreimage::Error("PadImage", "the target must be at least 1 x 1 pixels");
  }
}

}  // namespace

PictureRef PadImage(const PictureRef& picture, int32_t targetWidth, int32_t targetHeight) {
  CheckPadding(picture, targetWidth, targetHeight);
  PictureRef padded = gui::NewPicture(targetWidth, targetHeight, 32);
  Pad(*picture, *padded, false);
  return padded;
}

void PadImageInto(const PictureRef& picture, const PictureRef& target) {
  if (!target) throw coreimage::Error("PadImage", "no target picture");
  CheckPadding(picture, target->Width(), target->Height());
  Pad(*picture, *target, true);
}

}  // namespace MBS_CoreImageUtils
