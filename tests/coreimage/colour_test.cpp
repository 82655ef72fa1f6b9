// Colour: the 8-bit round trip through linear light, the saturation control (computed in
// linear light with the stated luminance weights) and the bloom's additive glow.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/coreimage/affinetransform.h"
#include "platform/coreimage/cgimage.h"
#include "platform/coreimage/cifilters.h"
#include "tests/support/coded_pictures.h"

namespace coreimage::testing {
namespace {

// Every 8-bit code in every channel, in rows of 256.
gui::PictureRef EveryCode() {
  // Each row runs x over 0..255, so every channel takes all 256 codes in at least one row: red in
  // rows 0 and 2, green in rows 0 and 1, blue in rows 1 and 2; x = 255 in row 0 gives (255, 0,
  // 127).
  return MakePicture(256, 3, [](int x, int y) {
    return y == 0   ? qRgb(x, 255 - x, x / 2)
           : y == 1 ? qRgb(x / 3, x, 255 - x)
                    : qRgb(255 - x, x / 5, x);
  });
}

// The image itself renders straight from the picture; through a full turn it takes the
// float path (decoded to linear light, encoded back). Both must give every code back.
std::vector<CIImageRef> BothPaths(const CIImageRef& image) {
  NSAffineTransformMBS fullTurn;
  fullTurn.rotateByDegrees(360);
  // The untouched image comes first and the turned one second, so each test below checks the
  // direct path and then the float path.
  return {image, image->ImageByApplyingTransform(fullTurn)};
}

TEST(RoundTrip, GivesBackEveryCodeOfAnOpaquePicture) {
  const auto picture = EveryCode();
  for (const auto& image : BothPaths(OpaqueImage(picture))) {
    const auto rendered = image->RenderPicture();
    // The size is asserted first so that a size mismatch fails with a plain message before the
    // whole-image comparison.
    ASSERT_EQ(rendered->Width(), 256);
    ASSERT_EQ(rendered->Height(), 3);
    EXPECT_EQ(rendered->Image(), picture->Image());
  }
}

TEST(RoundTrip, TakesOpacityFromTheMaskGreyBlackOpaque) {
  const auto picture = EveryCode();
  // Grey level x in the mask gives opacity 255 - x, so x = 0 is fully opaque, x = 128 leaves alpha
  // 127 and x = 255 leaves a fully clear pixel.
  const auto mask = MakePicture(256, 3, [](int x, int) { return qRgb(x, x, x); });
  const auto image =
      NewCIImagewithCGImageMBS(CGCreateImageMBS(BitmapMBS(*picture), BitmapMBS(*mask)));
  for (const auto& path : BothPaths(image)) {
    const auto rendered = path->RenderPicture();
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 256; ++x) {
        const QRgb colour = PixelOf(*picture, x, y);
        // Rendered pixels are stored premultiplied, so the expected value is premultiplied the
        // same way; at x = 255 alpha is 0 and the whole expected pixel is 0.
        const QRgb expected =
            qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), 255 - x));
        // ASSERT_EQ returns from the test at the first wrong pixel, which keeps a broken path from
        // reporting all 768 pixels of each render.
        ASSERT_EQ(StoredPixelOf(*rendered, x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(RoundTrip, RendersClearBeyondThePicture) {
  const auto picture = EveryCode();
  for (const auto& image : BothPaths(OpaqueImage(picture))) {
    // Columns -2 and -1 lie left of the 256 x 3 picture and rows 3 and 4 below it; QImage::copy
    // fills the part outside the image with 0, which is the clear pixel expected there.
    const auto rendered = image->RenderPicture({-2, 1, 6, 4});
    EXPECT_EQ(rendered->Image(), picture->Image().copy(-2, 1, 6, 4));
  }
}

TEST(RoundTrip, TakesTheBitmapAsItWasWhenTaken) {
  const auto picture = MakePicture(4, 4, [](int, int) { return qRgb(10, 20, 30); });
  const auto black = MakePicture(4, 4, [](int, int) { return qRgb(0, 0, 0); });
  const auto image =
      NewCIImagewithCGImageMBS(CGCreateImageMBS(BitmapMBS(*picture), BitmapMBS(*black)));
  // The pixel is changed only after the CGImage was made from the bitmap, so the render must still
  // show the old colour (10, 20, 30); the all-black mask keeps it opaque.
  picture->RGBSurface().SetPixel(1, 1, QColor(250, 250, 250));
  EXPECT_EQ(StoredPixelOf(*image->RenderPicture(), 1, 1), qRgb(10, 20, 30));
}

// Only the saturation is set; every other input of the colour controls stays as the filter is
// constructed.
CIImageRef Saturated(const CIImageRef& image, double saturation) {
  CIFilterColorControlsMBS filter;
  filter.inputImage = image;
  filter.inputSaturation = saturation;
  return filter.outputImage();
}

// Each colour's channels moved from its linear-light luminance by `factor`.
int ExpectedChannel(QRgb colour, int channel, double factor) {
  const double r = ReferenceDecode(qRed(colour)), g = ReferenceDecode(qGreen(colour)),
               b = ReferenceDecode(qBlue(colour));
  // The weights add up to exactly 1, so a grey colour such as (128, 128, 128) has itself as
  // luminance and keeps its value at every factor.
  const double grey = 0.2125 * r + 0.7154 * g + 0.0721 * b;
  const double value = channel == 0 ? r : channel == 1 ? g : b;
  // Factor 0 gives the luminance for all three channels, and factor 1 gives the decoded value
  // back, so the result is the original code.
  return ReferenceEncode(grey + factor * (value - grey));
}

TEST(Saturation, MovesEachColourFromItsLinearLuminanceByTheFactor) {
  // Mid colours, where luminance in linear light and in sRGB codes differ the most; the
  // last two pass the range at factor 2 and must clamp.
  const std::vector<QRgb> colours = {qRgb(200, 50, 50),   qRgb(40, 160, 90), qRgb(90, 90, 230),
                                     qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(10, 250, 30)};
  const auto picture =
      MakePicture(static_cast<int>(colours.size()), 1, [&](int x, int) { return colours[x]; });
  const auto image = OpaqueImage(picture);
  for (double factor : {0.0, 0.5, 1.0, 2.0}) {
    const auto rendered = Saturated(image, factor)->RenderPicture();
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const QRgb got = PixelOf(*rendered, static_cast<int>(i), 0);
      EXPECT_EQ(qAlpha(got), 255);
      const int channels[3] = {qRed(got), qGreen(got), qBlue(got)};
      for (int c = 0; c < 3; ++c) {
        // Factor 1 must give each code back exactly; other factors may differ by one code from the
        // rounding of the engine's linear light.
        EXPECT_NEAR(channels[c], ExpectedChannel(colours[i], c, factor), factor == 1.0 ? 0 : 1)
            << "factor " << factor << " colour " << i << " channel " << c;
      }
      if (factor == 0.0) {
        // At factor 0 the three channels must be exactly equal, not only each within one code of
        // the reference grey.
        EXPECT_EQ(qRed(got), qGreen(got));
        EXPECT_EQ(qGreen(got), qBlue(got));
      }
    }
  }
}

TEST(Saturation, KeepsOpacityAndWorksOnPremultipliedPixels) {
  const auto picture = MakePicture(1, 1, [](int, int) { return qRgb(200, 50, 50); });
  const auto mask = MakePicture(1, 1, [](int, int) { return qRgb(127, 127, 127); });
  const auto image =
      NewCIImagewithCGImageMBS(CGCreateImageMBS(BitmapMBS(*picture), BitmapMBS(*mask)));
  const QRgb got = StoredPixelOf(*Saturated(image, 0.0)->RenderPicture(), 0, 0);
  const int grey = ExpectedChannel(qRgb(200, 50, 50), 0, 0.0);
  // A mask grey of 127 leaves opacity 255 - 127 = 128.
  EXPECT_EQ(qAlpha(got), 128);
  EXPECT_NEAR(qRed(qUnpremultiply(got)), grey, 2);  // 8-bit premultiplied storage
  // Equal colour channels stay equal after premultiplication, so the stored pixel can be compared
  // channel by channel without unpremultiplying it.
  EXPECT_EQ(qRed(got), qGreen(got));
  EXPECT_EQ(qGreen(got), qBlue(got));
}

CIImageRef Bloomed(const CIImageRef& image, double intensity, double radius) {
  CIFilterBloomMBS filter;
  filter.inputImage = image;
  filter.inputIntensity = intensity;
  filter.inputRadius = radius;
  return filter.outputImage();
}

TEST(Bloom, AddsIntensityTimesTheBlurInLinearLight) {
  // A dark scene with a bright patch: the glow spreads into the dark, unclamped.
  const auto picture = MakePicture(48, 40, [](int x, int y) {
    return x >= 20 && x < 26 && y >= 16 && y < 22 ? qRgb(180, 140, 90) : qRgb(12, 14, 20);
  });
  for (const auto& [intensity, radius] : {std::pair{0.3, 2.0}, {0.6, 9.0}}) {
    const auto bloomed = Bloomed(OpaqueImage(picture), intensity, radius);
    // Radius 2 grows the 48 x 40 picture by 6 on each side to 60 x 52, and radius 9 grows it by 27
    // to 102 x 94.
    const int grow = static_cast<int>(std::ceil(3 * radius));
    ASSERT_EQ(bloomed->Extent(), (Rect{-grow, -grow, 48 + 2 * grow, 40 + 2 * grow}));

    const LinearImage input = ToLinear(*picture);
    LinearImage expected = ReferenceBlur(input, radius, bloomed->Extent());
    for (int y = expected.area.y; y < expected.area.Bottom(); ++y) {
      for (int x = expected.area.x; x < expected.area.Right(); ++x) {
        const auto in = input.Get(x, y);
        // All four channels, alpha included, get the blurred value times the intensity added to
        // the input, over the whole grown extent and not only over the picture.
        for (int c = 0; c < 4; ++c) expected.At(x, y)[c] = in[c] + intensity * expected.At(x, y)[c];
      }
    }
    const Deviation worst = DeviationFrom(*bloomed->RenderPicture(), expected);
    EXPECT_LE(worst.alpha, 1.0) << "radius " << radius;
    EXPECT_LE(worst.opaqueColour, 1.0) << "radius " << radius;
    EXPECT_LE(worst.storedColour, 2.0) << "radius " << radius;
  }
}

TEST(Bloom, ClampsAGlowPastWhiteWhenRendered) {
  const auto picture = MakePicture(30, 20, [](int, int) { return qRgb(120, 100, 80); });
  // Over a flat colour the blur gives back about the input, so the sum is about 101 times each
  // linear channel, far past 1. Only the picture's own rectangle is rendered, where every pixel
  // must be stored as white.
  const auto rendered = Bloomed(OpaqueImage(picture), 100.0, 4.0)->RenderPicture({0, 0, 30, 20});
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) ASSERT_EQ(StoredPixelOf(*rendered, x, y), qRgb(255, 255, 255));
  }
}

}  // namespace
}  // namespace coreimage::testing
