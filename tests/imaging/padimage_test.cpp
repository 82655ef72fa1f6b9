// PadImage with pictures whose pixels tell where they came from: every pixel of the new
// picture must be the picture's pixel nearest to it once the picture is placed at
// (conv(ox), conv(oy)), halves upward.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "imaging/mbs_coreimageutils.h"
#include "platform/coreimage/error.h"
#include "tests/support/coded_pictures.h"

namespace {

using coreimage::testing::CoordinatePicture;
using coreimage::testing::MakePicture;
using coreimage::testing::PixelOf;
using coreimage::testing::StoredPixelOf;
using MBS_CoreImageUtils::PadImage;

TEST(PadImage, RepeatsTheEdgesOfATwoByTwoPictureIntoEachBandAndCorner) {
  const QRgb R = qRgb(255, 0, 0), G = qRgb(0, 255, 0), B = qRgb(0, 0, 255), W = qRgb(255, 255, 255);
  const auto picture =
      MakePicture(2, 2, [&](int x, int y) { return y == 0 ? (x == 0 ? R : G) : (x == 0 ? B : W); });
  const auto padded = PadImage(picture, 6, 6);
  ASSERT_EQ(padded->Width(), 6);
  ASSERT_EQ(padded->Height(), 6);
  EXPECT_EQ(padded->Depth(), 32);
  const char* expected[6] = {"RRRGGG", "RRRGGG", "RRRGGG", "BBBWWW", "BBBWWW", "BBBWWW"};
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const char c = expected[y][x];
      EXPECT_EQ(PixelOf(*padded, x, y), c == 'R'   ? R
                                        : c == 'G' ? G
                                        : c == 'B' ? B
                                                   : W)
          << x << "," << y;
    }
  }
}

struct PadCase {
  int width, height, targetWidth, targetHeight;
  int left, top;  // where the picture lands: conv((target - size) / 2)
};

class PadGeometry : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadGeometry, FillsEveryPixelWithTheNearestPicturePixel) {
  const PadCase c = GetParam();
  const auto picture = CoordinatePicture(c.width, c.height);
  const auto padded = PadImage(picture, c.targetWidth, c.targetHeight);
  ASSERT_EQ(padded->Width(), c.targetWidth);
  ASSERT_EQ(padded->Height(), c.targetHeight);
  for (int y = 0; y < c.targetHeight; ++y) {
    for (int x = 0; x < c.targetWidth; ++x) {
      const int sx = std::clamp(x - c.left, 0, c.width - 1),
                sy = std::clamp(y - c.top, 0, c.height - 1);
      ASSERT_EQ(PixelOf(*padded, x, y), PixelOf(*picture, sx, sy)) << "pixel " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Margins, PadGeometry,
    ::testing::Values(PadCase{8, 6, 16, 12, 4, 3},  // twice the size, as the pipeline pads
                      PadCase{7, 5, 14, 10, 4, 3},  // twice an odd size: halves go up
                      PadCase{3, 2, 6, 5, 2, 2},    // odd margins: the extra pixel on the left, top
                      PadCase{1, 1, 4, 4, 2, 2},    // a single pixel fills everything
                      PadCase{5, 3, 5, 8, 0, 3},    // equal width: no side bands or corners
                      PadCase{4, 6, 9, 6, 3, 0},    // equal height
                      PadCase{10, 4, 6, 8, -2, 2},  // narrower target: the centre is kept
                      PadCase{9, 9, 4, 3, -2, -3},  // smaller in both directions
                      // Large enough to be drawn in bands on several threads.
                      PadCase{300, 200, 600, 400, 150, 100}, PadCase{301, 199, 602, 398, 151, 100},
                      PadCase{700, 40, 500, 300, -100, 130}));

// Padding into a picture that holds older pixels (a frame padded before) replaces them
// all: translucent pixels drawn over the old ones would otherwise show them through.
TEST(PadImageInto, GivesThePixelsOfANewPaddingOverOlderPixels) {
  using MBS_CoreImageUtils::PadImageInto;
  const auto translucent = MakePicture(301, 199, [](int x, int y) {
    return qPremultiply(qRgba(x % 256, y % 256, (x ^ y) % 256, (x * 7 + y * 3) % 256));
  });
  for (const auto& [width, height] : {std::pair{602, 398}, std::pair{603, 401}}) {
    const auto target = PadImage(CoordinatePicture(width / 2, height / 2), width, height);
    PadImageInto(translucent, target);
    const auto fresh = PadImage(translucent, width, height);
    ASSERT_EQ(target->Width(), width);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(StoredPixelOf(*target, x, y), StoredPixelOf(*fresh, x, y))
            << width << " x " << height << ", pixel " << x << "," << y;
      }
    }
  }
  EXPECT_THROW(PadImageInto(translucent, nullptr), coreimage::Error);
  EXPECT_THROW(PadImageInto(nullptr, PadImage(translucent, 4, 4)), coreimage::Error);
}

TEST(PadImage, RefusesNoPictureAndAnEmptyTarget) {
  EXPECT_THROW(PadImage(nullptr, 4, 4), coreimage::Error);
  EXPECT_THROW(PadImage(CoordinatePicture(2, 2), 0, 4), coreimage::Error);
  EXPECT_THROW(PadImage(CoordinatePicture(2, 2), 4, -1), coreimage::Error);
}

TEST(Conv, RoundsHalvesUpward) {
  using MBS_CoreImageUtils::conv;
  EXPECT_EQ(conv(0.0), 0);
  EXPECT_EQ(conv(1.5), 2);
  EXPECT_EQ(conv(2.5), 3);
  EXPECT_EQ(conv(-0.5), 0);
  EXPECT_EQ(conv(-1.5), -1);
  EXPECT_EQ(conv(1000000.5), 1000001);
}

}  // namespace
