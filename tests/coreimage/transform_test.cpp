// Turns about the origin: quarter turns move pixels exactly (checked with pictures whose
// pixels tell where they came from), other angles sample bilinearly; extents follow.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/coreimage/affinetransform.h"
#include "platform/coreimage/cifilters.h"
#include "tests/support/coded_pictures.h"

namespace coreimage::testing {
namespace {

CIImageRef Turned(const CIImageRef& image, double degrees) {
  NSAffineTransformMBS transform;
  transform.rotateByDegrees(degrees);
  return image->ImageByApplyingTransform(transform);
}

struct QuarterTurn {
  double degrees;
  Rect extent;  // of a 7 x 5 picture at the origin
  // The source pixel of the turned rendering's pixel (x, y).
  std::function<QPoint(int x, int y)> source;
};

TEST(Turn, QuarterTurnsMovePixelsExactlyCounterClockwiseOnScreen) {
  const auto picture = CoordinatePicture(7, 5);
  const auto image = OpaqueImage(picture);
  const std::vector<QuarterTurn> turns = {
      {90, {0, -7, 5, 7}, [](int x, int y) { return QPoint(6 - y, x); }},  // top-right to top-left
      {180, {-7, -5, 7, 5}, [](int x, int y) { return QPoint(6 - x, 4 - y); }},
      {270, {-5, 0, 5, 7}, [](int x, int y) { return QPoint(y, 4 - x); }},
      {-90, {-5, 0, 5, 7}, [](int x, int y) { return QPoint(y, 4 - x); }},
      {360, {0, 0, 7, 5}, [](int x, int y) { return QPoint(x, y); }},
      {-540, {-7, -5, 7, 5}, [](int x, int y) { return QPoint(6 - x, 4 - y); }},
  };
  for (const auto& turn : turns) {
    const auto turned = Turned(image, turn.degrees);
    ASSERT_EQ(turned->Extent(), turn.extent) << turn.degrees;
    const auto rendered = turned->RenderPicture();
    ASSERT_EQ(rendered->Width(), turn.extent.width);
    for (int y = 0; y < rendered->Height(); ++y) {
      for (int x = 0; x < rendered->Width(); ++x) {
        const QPoint from = turn.source(x, y);
        ASSERT_EQ(StoredPixelOf(*rendered, x, y), StoredPixelOf(*picture, from.x(), from.y()))
            << turn.degrees << " degrees, pixel " << x << "," << y;
      }
    }
  }
}

TEST(Turn, MirrorsTheExtentThroughTheOriginWhereverItLies) {
  CIFilterGaussianBlurMBS blur;
  blur.inputImage = OpaqueImage(CoordinatePicture(10, 6));
  blur.inputRadius = 1.0;  // extent (-3, -3, 16, 12)
  const auto blurred = blur.outputImage();
  const auto turned = Turned(blurred, 180);
  EXPECT_EQ(turned->Extent(), (Rect{-13, -9, 16, 12}));
  const auto before = blurred->RenderPicture();
  const auto after = turned->RenderPicture();
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(StoredPixelOf(*after, x, y), StoredPixelOf(*before, 15 - x, 11 - y));
    }
  }
}

TEST(Turn, OtherAnglesSampleBilinearlyInsideTheTurnedBounds) {
  // A flat square stays flat inside, is clear outside, and its corner (40, 0) goes to
  // (40 cos 30, -40 sin 30) = (34.64, -20): up and to the left, counter-clockwise.
  const auto picture = MakePicture(40, 40, [](int x, int y) {
    return x >= 38 && y < 2 ? qRgb(255, 255, 255) : qRgb(60, 120, 180);
  });
  const auto turned = Turned(OpaqueImage(picture), 30);
  const Rect& e = turned->Extent();
  // Corners (0, 0), (40, 0), (0, 40), (40, 40) go to x in [0, 54.64], y in [-20, 34.64].
  EXPECT_EQ(e, (Rect{-1, -21, 57, 57}));
  const auto rendered = turned->RenderPicture();
  const auto at = [&](double x, double y) {
    return PixelOf(*rendered, static_cast<int>(std::floor(x)) - e.x,
                   static_cast<int>(std::floor(y)) - e.y);
  };
  EXPECT_EQ(at(20, 10), qRgb(60, 120, 180));  // from (12.5, 19.3) of the square
  EXPECT_EQ(at(27, 15), qRgb(60, 120, 180));  // from (16.1, 27.2)
  EXPECT_EQ(qAlpha(at(0.5, -19.5)), 0);       // the bounds' corners lie outside the square
  EXPECT_EQ(qAlpha(at(55.5, 34.5)), 0);
  EXPECT_EQ(at(34.5, -18.5), qRgb(255, 255, 255));  // from (39.1, 1.2), inside the white
}

TEST(Turn, ComposesQuarterTurnsExactly) {
  const auto picture = CoordinatePicture(9, 4);
  auto image = OpaqueImage(picture);
  NSAffineTransformMBS transform;
  for (int i = 0; i < 4; ++i) transform.rotateByDegrees(90);
  EXPECT_EQ(transform.m11, 1);
  EXPECT_EQ(transform.m12, 0);
  const auto turned = image->ImageByApplyingTransform(transform);
  EXPECT_EQ(turned->Extent(), (Rect{0, 0, 9, 4}));
  EXPECT_EQ(turned->RenderPicture()->Image(), picture->Image());
}

}  // namespace
}  // namespace coreimage::testing
