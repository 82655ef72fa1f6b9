// The picture resources: the about picture and its mask as the about box relies on them.

#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <QRect>

namespace {

// Where the about box's labels stand on its picture: white text must stay readable there
// and the mask must keep it.
const QRect kAboutTextRect(306, 176, 186, 127);
// The link's strip starts below the text area, whose last row is 176 + 127 − 1 = 302.
const QRect kLinkRect(306, 315, 186, 17);

// The mask must match the picture's size so that it applies pixel for pixel.
TEST(PictureResources, AboutPictureAndMaskHaveTheDesignSize) {
  const gui::PictureRef picture = resources::GetPicture(168);
  const gui::PictureRef mask = resources::GetPicture(169);
  ASSERT_TRUE(picture);
  ASSERT_TRUE(mask);
  EXPECT_EQ(picture->Width(), 512);
  EXPECT_EQ(picture->Height(), 352);
  EXPECT_EQ(mask->Width(), 512);
  EXPECT_EQ(mask->Height(), 352);
}

// 170 is just past the mask's id, and a negative id must not map to 168.
TEST(PictureResources, UnknownIdGivesNil) {
  EXPECT_FALSE(resources::GetPicture(0));
  EXPECT_FALSE(resources::GetPicture(170));
  EXPECT_FALSE(resources::GetPicture(-168));
}

// Each pixel must be pure black (kept) or pure white (cut). The first grey pixel or cut label
// pixel stops the test with its position.
TEST(PictureResources, MaskIsPureBlackAndWhiteAndKeepsBothLabels) {
  const gui::PictureRef mask = resources::GetPicture(169);
  ASSERT_TRUE(mask);
  const QImage& image = mask->Image();
  int kept = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255))
          << "grey mask pixel at " << x << ", " << y;
      if (pixel == qRgb(0, 0, 0)) ++kept;
      if (kAboutTextRect.contains(x, y) || kLinkRect.contains(x, y)) {
        ASSERT_EQ(pixel, qRgb(0, 0, 0)) << "label area cut at " << x << ", " << y;
      }
    }
  }
  // A shape, not a rectangle: the corners are cut, most of the picture is kept.
  for (const QPoint corner : {QPoint(0, 0), QPoint(511, 0), QPoint(0, 351), QPoint(511, 351)}) {
    EXPECT_EQ(image.pixel(corner), qRgb(255, 255, 255)) << corner.x() << ", " << corner.y();
  }
  // 512 × 352 × 3 / 4 = 135168 black pixels is the lower bound.
  EXPECT_GT(kept, 512 * 352 * 3 / 4);
}

TEST(PictureResources, PictureIsOpaqueAndDarkUnderTheWhiteText) {
  const gui::PictureRef picture = resources::GetPicture(168);
  ASSERT_TRUE(picture);
  const QImage& image = picture->Image();
  // QRect's bottom() and right() are the last row and column, so the loops include them.
  for (const QRect& area : {kAboutTextRect, kLinkRect}) {
    long sum = 0;
    int brightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        ASSERT_EQ(qAlpha(pixel), 255);
        sum += qGray(pixel);
        brightest = std::max(brightest, qGray(pixel));
      }
    }
    // The mean grey is an integer division over the area, for example 186 × 127 = 23622 pixels for
    // the text area.
    EXPECT_LT(sum / (area.width() * area.height()), 40);
    EXPECT_LT(brightest, 90);
  }
}

// The replacing source answers every id with a 2 x 3 picture. Setting nil at the end both restores
// the embedded pictures and returns the lambda, so the returned source is non-empty.
TEST(PictureResources, InstalledSourceReplacesAndRestores) {
  int asked = -1;
  resources::SetPictureSource([&](int id) {
    asked = id;
    return gui::NewPicture(2, 3);
  });
  const gui::PictureRef replaced = resources::GetPicture(168);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(asked, 168);
  EXPECT_EQ(replaced->Width(), 2);

  const resources::PictureSource previous = resources::SetPictureSource(nullptr);
  EXPECT_TRUE(previous);
  const gui::PictureRef embedded = resources::GetPicture(168);
  ASSERT_TRUE(embedded);
  EXPECT_EQ(embedded->Width(), 512);
}

}  // namespace
