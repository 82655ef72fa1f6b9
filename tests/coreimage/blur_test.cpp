// The blur against a plain double-precision convolution with the Gaussian (cut at six
// standard deviations, where it is exact to 1e-9), over the whole output extent: inside,
// in the margin that grows by ceil(3 x radius), and the clear beyond.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/coreimage/cifilters.h"
#include "tests/support/coded_pictures.h"

namespace coreimage::testing {
namespace {

// Hard edges, lone bright pixels, colour steps, noise and a dark gradient: what a
// shortcut in a blur gets wrong first.
gui::PictureRef HardPicture() {
  uint32_t seed = 12345;
  return MakePicture(72, 56, [&](int x, int y) -> QRgb {
    seed = seed * 1664525u + 1013904223u;
    if (x >= 8 && x < 24 && y >= 6 && y < 22) return qRgb(255, 255, 255);
    if ((x == 30 && y == 10) || (x == 5 && y == 40)) return qRgb(255, 255, 255);
    if (x >= 44 && y < 28) return qRgb(seed >> 24, (seed >> 16) & 255, (seed >> 8) & 255);
    if (y >= 36 && x >= 28) return x < 50 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
    return qRgb(x / 8, y / 8, 0);
  });
}

class BlurAccuracy : public ::testing::TestWithParam<double> {};

TEST_P(BlurAccuracy, StaysWithinOneLevelOfExactConvolutionEverywhere) {
  const double sigma = GetParam();
  const auto picture = HardPicture();
  CIFilterGaussianBlurMBS filter;
  filter.inputImage = OpaqueImage(picture);
  filter.inputRadius = sigma;
  const CIImageRef blurred = filter.outputImage();

  const int grow = static_cast<int>(std::ceil(3 * sigma));
  const Rect extent{-grow, -grow, 72 + 2 * grow, 56 + 2 * grow};
  ASSERT_EQ(blurred->Extent(), extent);

  // A rectangle one pixel wider than the extent all round, to see the clear beyond it.
  const Rect shown = extent.Grown(1);
  LinearImage expected = ReferenceBlur(ToLinear(*picture), sigma, shown);
  for (int y = shown.y; y < shown.Bottom(); ++y) {
    for (int x = shown.x; x < shown.Right(); ++x) {
      if (x < extent.x || y < extent.y || x >= extent.Right() || y >= extent.Bottom()) {
        std::fill_n(expected.At(x, y), 4, 0.0);
      }
    }
  }
  const auto rendered = blurred->RenderPicture(shown);
  const Deviation worst = DeviationFrom(*rendered, expected);
  EXPECT_LE(worst.alpha, 1.0) << "sigma " << sigma;
  EXPECT_LE(worst.opaqueColour, 1.0) << "sigma " << sigma;
  EXPECT_LE(worst.storedColour, 2.0) << "sigma " << sigma;
  for (int x = 0; x < shown.width; ++x) {
    EXPECT_EQ(StoredPixelOf(*rendered, x, 0), 0u);
    EXPECT_EQ(StoredPixelOf(*rendered, x, shown.height - 1), 0u);
  }
}

// Exact convolution up to 7.5; grids of every 2nd, 3rd and 7th pixel above.
INSTANTIATE_TEST_SUITE_P(Radii, BlurAccuracy,
                         ::testing::Values(0.5, 1.7, 4.0, 7.5, 8.0, 12.3, 31.9));

TEST(Blur, GrowsTheExtentByCeilingOfThreeRadii) {
  const auto image = OpaqueImage(MakePicture(5, 4, [](int, int) { return qRgb(9, 9, 9); }));
  for (const auto& [radius, grow] :
       {std::pair{0.0, 0}, {0.2, 1}, {1.0, 3}, {2.5, 8}, {64.0, 192}}) {
    CIFilterGaussianBlurMBS filter;
    filter.inputImage = image;
    filter.inputRadius = radius;
    EXPECT_EQ(filter.outputImage()->Extent(), (Rect{-grow, -grow, 5 + 2 * grow, 4 + 2 * grow}))
        << "radius " << radius;
  }
}

TEST(Blur, KeepsAFlatOpaqueAreaExactlyAsItWas) {
  const auto image = OpaqueImage(MakePicture(200, 120, [](int, int) { return qRgb(200, 90, 17); }));
  for (double radius : {2.0, 16.0}) {
    CIFilterGaussianBlurMBS filter;
    filter.inputImage = image;
    filter.inputRadius = radius;
    const auto picture = filter.outputImage()->RenderPicture({80, 50, 40, 20});
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) ASSERT_EQ(StoredPixelOf(*picture, x, y), qRgb(200, 90, 17));
    }
  }
}

}  // namespace
}  // namespace coreimage::testing
