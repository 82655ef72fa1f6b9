// The Quartz-style context: clearing to transparent and drawing a picture through its
// mask (black opaque, white clear, grey in between).

#include "platform/coreimage/cgcontext.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "platform/coreimage/error.h"
#include "platform/gui/graphics.h"
#include "tests/about/about_fixture.h"

namespace {

using coreimage::BitmapMBS;
using coreimage::CGCreateImageMBS;
using coreimage::CGMakeRectMBS;

// A 4 x 1 mask: black, white, mid grey, black.
gui::PictureRef StripMask() {
  // A new picture with each pixel set to a pure grey, so the mask's levels are exact.
  gui::PictureRef mask = gui::NewPicture(4, 1);
  const QRgb greys[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(0, 0, 0)};
  for (int x = 0; x < 4; ++x) mask->Image().setPixel(x, 0, greys[x]);
  return mask;
}

// The mask turns grey into opacity as 255 minus the grey: black gives 255, white 0, and 128 gives
// 127. Colour is compared only at full opacity, since a partly transparent pixel's colour is
// rounded through premultiplication.
TEST(CGContext, MaskedImageTakesColourFromPictureAndOpacityFromMask) {
  const gui::PictureRef picture = abouttest::FilledPicture(4, 1, QColor(200, 100, 50));
  const QImage masked =
      coreimage::MaskedImage(*CGCreateImageMBS(BitmapMBS(*picture), BitmapMBS(*StripMask())));
  ASSERT_EQ(masked.size(), QSize(4, 1));
  const int expectedAlpha[] = {255, 0, 127, 255};
  for (int x = 0; x < 4; ++x) {
    const QRgb pixel = masked.pixel(x, 0);  // unpremultiplied by pixel()
    EXPECT_EQ(qAlpha(pixel), expectedAlpha[x]) << "x " << x;
    if (expectedAlpha[x] == 255) {
      EXPECT_EQ(pixel, qRgb(200, 100, 50)) << "x " << x;
    }
  }
}

// The 1 x 1 white mask covers only (0, 0), which is cleared. Pixels outside the mask stay opaque
// with their own colour: (2, 0) lies beyond its width and (0, 1) beyond its height.
TEST(CGContext, PictureBeyondASmallerMaskStaysOpaque) {
  const gui::PictureRef picture = abouttest::FilledPicture(3, 2, QColor(10, 20, 30));
  const gui::PictureRef mask = abouttest::FilledPicture(1, 1, Qt::white);
  const QImage masked =
      coreimage::MaskedImage(*CGCreateImageMBS(BitmapMBS(*picture), BitmapMBS(*mask)));
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
  EXPECT_EQ(masked.pixel(2, 0), qRgb(10, 20, 30));
  EXPECT_EQ(masked.pixel(0, 1), qRgb(10, 20, 30));
}

TEST(CGContext, ClearRectMakesJustThatAreaTransparent) {
  QImage surface(4, 4, QImage::Format_ARGB32_Premultiplied);
  surface.fill(Qt::red);
  {
    QPainter painter(&surface);
    coreimage::CGContextMBS(painter).ClearRect(CGMakeRectMBS(1, 1, 2, 2));
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The rect at (1, 1) with size 2 x 2 covers x and y from 1 to 2. Cleared pixels read 0,
      // transparent black.
      const bool cleared = x >= 1 && x < 3 && y >= 1 && y < 3;
      EXPECT_EQ(surface.pixel(x, y), cleared ? 0u : QColor(Qt::red).rgba()) << x << ", " << y;
    }
  }
}

// At x 2 the mask gives alpha 127, so yellow over blue gives red about 255 × 127 / 255 = 127 and
// blue about 255 × 128 / 255 = 128. The tolerance of 2 absorbs rounding.
TEST(CGContext, DrawPictureLetsWhatIsBehindShowWhereTheMaskCuts) {
  const gui::PictureRef picture = abouttest::FilledPicture(4, 1, QColor(255, 255, 0));
  const coreimage::CGImageRef image =
      CGCreateImageMBS(BitmapMBS(*picture), BitmapMBS(*StripMask()));
  QImage surface(4, 1, QImage::Format_ARGB32_Premultiplied);
  surface.fill(QColor(0, 0, 255));
  {
    QPainter painter(&surface);
    coreimage::CGContextMBS(painter).DrawPicture(image, CGMakeRectMBS(0, 0, 4, 1));
  }
  EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 255, 0));
  EXPECT_EQ(surface.pixel(1, 0), qRgb(0, 0, 255));
  const QColor half = QColor::fromRgb(surface.pixel(2, 0));
  EXPECT_NEAR(half.red(), 127, 2);
  EXPECT_NEAR(half.blue(), 128, 2);
  EXPECT_EQ(surface.pixel(3, 0), qRgb(255, 255, 0));
}

TEST(CGContext, AbsentImageOrNoPaintIsAnError) {
  QImage surface(2, 2, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&surface);
  EXPECT_THROW(coreimage::CGContextMBS(painter).DrawPicture(nullptr, CGMakeRectMBS(0, 0, 2, 2)),
               coreimage::Error);
  // The painter on the surface is ended before the second case draws on a picture.
  painter.end();

  gui::Picture picture(2, 2);
  gui::Graphics onPicture(picture);
  // A Graphics that draws on a picture rather than a window has no window context, and asking for
  // one throws.
  EXPECT_THROW(coreimage::WindowCGContextMBS(onPicture), coreimage::Error);
}

}  // namespace
