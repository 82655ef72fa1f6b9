// Failures are our own Error, raised where they arise: invalid filter inputs when the
// output is asked for, impossible renders when rendering, and on the caller's thread
// even when a render thread met them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/coreimage/affinetransform.h"
#include "platform/coreimage/cifilters.h"
#include "platform/coreimage/error.h"
#include "platform/coreimage/seams.h"
#include "tests/support/coded_pictures.h"

namespace coreimage::testing {
namespace {

// These values are set as filter inputs below to check that a non-finite input fails.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

CIImageRef SmallImage() { return OpaqueImage(CoordinatePicture(4, 3)); }

// Each case asks for its output inside the lambda, so the expected throw comes from outputImage or
// ImageByApplyingTransform and not from setting an input.
TEST(FilterFailure, InvalidInputsFailWhenTheOutputIsAskedFor) {
  const auto image = SmallImage();
  struct Case {
    const char* what;
    std::function<CIImageRef()> output;
  };
  const std::vector<Case> cases = {
      {"blur without image", [] { return CIFilterGaussianBlurMBS().outputImage(); }},
      {"blur radius NaN",
       [&] {
         CIFilterGaussianBlurMBS f;
         f.inputImage = image;
         f.inputRadius = kNaN;
         return f.outputImage();
       }},
      {"blur radius negative",
       [&] {
         CIFilterGaussianBlurMBS f;
         f.inputImage = image;
         f.inputRadius = -1;
         return f.outputImage();
       }},
      {"blur radius infinite",
       [&] {
         CIFilterGaussianBlurMBS f;
         f.inputImage = image;
         f.inputRadius = kInfinity;
         return f.outputImage();
       }},
      {"colour without image", [] { return CIFilterColorControlsMBS().outputImage(); }},
      {"saturation NaN",
       [&] {
         CIFilterColorControlsMBS f;
         f.inputImage = image;
         f.inputSaturation = kNaN;
         return f.outputImage();
       }},
      {"bloom without image", [] { return CIFilterBloomMBS().outputImage(); }},
      {"bloom radius negative",
       [&] {
         CIFilterBloomMBS f;
         f.inputImage = image;
         f.inputRadius = -0.5;
         return f.outputImage();
       }},
      {"bloom intensity infinite",
       [&] {
         CIFilterBloomMBS f;
         f.inputImage = image;
         f.inputIntensity = kInfinity;
         return f.outputImage();
       }},
      {"transform that cannot be inverted",
       [&] {
         NSAffineTransformMBS t;
         t.m11 = 0;
         // With the first row zero, the determinant m11 * m22 - m12 * m21 is 0 whatever m21 and
         // m22 hold.
         t.m12 = 0;
         return image->ImageByApplyingTransform(t);
       }},
  };
  // A throw of any other type also fails the expectation; the loop goes on through every case, and
  // c.what names the one that failed.
  for (const auto& c : cases) EXPECT_THROW(c.output(), Error) << c.what;
}

TEST(RenderFailure, ARenderTooLargeToAllocateFailsWithError) {
  CIFilterGaussianBlurMBS blur;
  blur.inputImage = SmallImage();
  blur.inputRadius = 100000;  // an extent of 600004 x 600003 pixels
  // Asking for the output still succeeds at this size; the failure is expected only when
  // rendering.
  const auto huge = blur.outputImage();
  EXPECT_THROW(huge->RenderPicture(), Error);
  // A small rectangle of it needs more input than one piece may hold: the render thread's
  // failure arrives on this thread as the same Error.
  EXPECT_THROW(huge->RenderPicture({0, 0, 4, 4}), Error);
}

TEST(FilterSeam, SeesEachOutputRequestAndItsExceptionIsTheFilters) {
  std::vector<std::pair<std::string, double>> seen;
  // The observer records each call before it may throw, so the failing request appears in seen as
  // well.
  const auto previous = seams::SetFilterObserver([&](const seams::FilterCall& call) {
    seen.emplace_back(std::string(call.filter), call.Input("inputRadius"));
    if (call.Input("inputRadius") == 3.0) throw Error(std::string(call.filter), "made to fail");
  });
  CIFilterBloomMBS bloom;
  bloom.inputImage = SmallImage();
  bloom.inputRadius = 2.0;
  EXPECT_NE(bloom.outputImage(), nullptr);
  bloom.inputRadius = 3.0;
  EXPECT_THROW(bloom.outputImage(), Error);
  // Only EXPECT checks come before this line, so the earlier observer is restored even when one of
  // them fails.
  seams::SetFilterObserver(previous);
  // Exactly two entries: one per outputImage request, each named CIBloom with the radius it was
  // given.
  EXPECT_EQ(seen,
            (std::vector<std::pair<std::string, double>>{{"CIBloom", 2.0}, {"CIBloom", 3.0}}));
}

}  // namespace
}  // namespace coreimage::testing
