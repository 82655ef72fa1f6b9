// PictureToCIImage and CIImageToPicture, alone and as the face pipeline strings them
// together: pad to twice the size, to an image, filters at neutral settings (and the
// turn), back to a picture of the frame's size.

#include <gtest/gtest.h>

#include "imaging/mbs_coreimageutils.h"
#include "platform/coreimage/error.h"
#include "platform/gui/graphics.h"
#include "tests/support/coded_pictures.h"

namespace {

using coreimage::testing::CoordinatePicture;
using coreimage::testing::MakePicture;
using coreimage::testing::PixelOf;
using coreimage::testing::StoredPixelOf;
namespace M = MBS_CoreImageUtils;

QImage Part(const gui::Picture& picture, int x, int y, int w, int h) {
  return picture.Image().copy(x, y, w, h);
}

TEST(PictureToCIImage, WithoutMaskGivesAnOpaqueImageOfThePicture) {
  // Translucent pixels too: without a mask every pixel is opaque, in its own colour.
  const auto picture =
      MakePicture(9, 7, [](int x, int y) { return qRgba(x * 20, y * 30, 99, x == 3 ? 128 : 255); });
  const auto image = M::PictureToCIImage(picture, nullptr);
  EXPECT_EQ(image->Extent(), (coreimage::Rect{0, 0, 9, 7}));
  const auto rendered = image->RenderPicture();
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      const QRgb colour = PixelOf(*picture, x, y);
      ASSERT_EQ(StoredPixelOf(*rendered, x, y), qRgb(qRed(colour), qGreen(colour), qBlue(colour)));
    }
  }
}

TEST(PictureToCIImage, PaintsTheCallersMaskBlackOverThePictureFirst) {
  const auto picture = CoordinatePicture(6, 4);
  const auto mask =
      MakePicture(8, 5, [](int x, int) { return x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
  const auto rendered = M::PictureToCIImage(picture, mask)->RenderPicture();
  EXPECT_EQ(rendered->Image(), picture->Image());  // opaque everywhere, as the picture
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 8; ++x) {
      const QRgb expected = x < 6 && y < 4 ? qRgb(0, 0, 0)
                            : x % 2        ? qRgb(255, 255, 255)
                                           : qRgb(0, 0, 0);
      EXPECT_EQ(PixelOf(*mask, x, y), expected) << x << "," << y;
    }
  }
}

TEST(CIImageToPicture, CutsTheCentreOfTheRendering) {
  const auto picture = CoordinatePicture(12, 8);
  const auto image = M::PictureToCIImage(picture);
  struct Case {
    int width, height;
    QImage expected;
  };
  const std::vector<Case> cases = {
      {6, 4, Part(*picture, 3, 2, 6, 4)},     // half of each even size: at (W / 2, H / 2)
      {12, 8, picture->Image()},              // the rendering's size: all of it
      {7, 3, Part(*picture, 3, 3, 7, 3)},     // odd excess: conv(2.5) = 3, conv(2.5) = 3
      {16, 8, Part(*picture, -2, 0, 16, 8)},  // wider than the rendering: clear at the sides
  };
  for (const auto& c : cases) {
    const auto cut = M::CIImageToPicture(image, c.width, c.height);
    EXPECT_EQ(cut->Depth(), 32);
    EXPECT_EQ(cut->Image(), c.expected) << c.width << "x" << c.height;
  }
}

TEST(CIImageToPicture, GivesTheWholeRenderingForAWidthOrHeightBelowOne) {
  // A turned image: its extent lies at negative coordinates, and the rendering covers it.
  const auto picture = CoordinatePicture(5, 3);
  const auto turned = M::Rotate(M::PictureToCIImage(picture), 180);
  const QImage whole = turned->RenderPicture()->Image();
  for (const auto& [w, h] : {std::pair{0, 3}, {5, 0}, {-1, -1}, {0, 0}}) {
    const auto rendered = M::CIImageToPicture(turned, w, h);
    EXPECT_EQ(rendered->Image(), whole) << w << "x" << h;
  }
  EXPECT_EQ(PixelOf(*M::CIImageToPicture(turned, 0, 0), 0, 0), PixelOf(*picture, 4, 2));
  EXPECT_THROW(M::CIImageToPicture(nullptr, 4, 4), coreimage::Error);
}

// A frame as the face pipeline takes it through the image module.
gui::PictureRef Face(const gui::PictureRef& frame, bool flip) {
  const int w = frame->Width(), h = frame->Height();
  auto image = M::PictureToCIImage(M::PadImage(frame, 2 * w, 2 * h), nullptr);
  image = M::GaussianBlur(image, 0);
  image = M::Saturation(image, 100);
  image = M::Bloom(image, 0, 0);
  if (flip) image = M::Rotate(image, 180);
  return M::CIImageToPicture(image, w, h);
}

TEST(FacePipeline, GivesBackTheFrameExactlyAtNeutralSettings) {
  for (const auto& [w, h] : {std::pair{16, 10}, {7, 5}, {1, 1}}) {
    const auto frame = CoordinatePicture(w, h);
    EXPECT_EQ(Face(frame, false)->Image(), frame->Image()) << w << "x" << h;
  }
}

TEST(FacePipeline, TurnsTheFrameUpsideDownAndMirrorsItWhenFlipped) {
  for (const auto& [w, h] : {std::pair{16, 10}, {2, 6}}) {
    const auto frame = CoordinatePicture(w, h);
    const auto face = Face(frame, true);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(PixelOf(*face, x, y), PixelOf(*frame, w - 1 - x, h - 1 - y))
            << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
