// GaussianBlur, Saturation, Bloom and Rotate: neutral settings hand on the very image
// without making a filter or transform; other settings reach the filter scaled as the
// module scales them; a failure shows one message and gives nil.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "imaging/mbs_coreimageutils.h"
#include "platform/coreimage/cifilters.h"
#include "platform/coreimage/error.h"
#include "platform/coreimage/seams.h"
#include "tests/support/coded_pictures.h"
#include "tests/support/recording_responder.h"

namespace {

using coreimage::CIImageRef;
using coreimage::testing::CoordinatePicture;
using coreimage::testing::PixelOf;
namespace M = MBS_CoreImageUtils;
namespace seams = coreimage::seams;

// One NaN serves two roles: with a Bloom radius of 0 it must still count as neutral, while as a
// blur radius or a saturation it must fail, so the neutral check cannot depend on the other
// setting being a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QString kBlurFailed = "CoreImage Gaussian Blur failed. Requires OS X 10.4.";
const QString kSaturationFailed = "CoreImage Saturation failed.";
const QString kBloomFailed = "CoreImage Bloom failed.";

// Each test makes its own 8 by 6 coordinate-coded image, so identity checks compare against that
// test's own object.
CIImageRef AnImage() { return M::PictureToCIImage(CoordinatePicture(8, 6)); }

// `what` labels the case in failure output; `run` applies one module call with fixed settings, so
// one table can hold calls to different functions.
struct Call {
  const char* what;
  std::function<CIImageRef(const CIImageRef&)> run;
};

// Counts of objects made and messages shown while `work` runs.
struct Made {
  int64_t filters = 0, transforms = 0;
  QStringList messages;
};
// Reads both counters before and after `work` and returns the differences, so counts left by
// earlier tests do not matter. For example, counters at 12 and 3 before and 13 and 3 after give
// {1, 0}. The responder lives exactly as long as the call, so only messages shown during `work`
// are returned.
Made Counting(const std::function<void()>& work) {
  testsupport::ScopedResponder recorded;
  // These must be read before `work` runs; reading them afterwards would make every difference
  // zero.
  const int64_t filters = seams::FilterObjectsMade(), transforms = seams::TransformObjectsMade();
  work();
  return {seams::FilterObjectsMade() - filters, seams::TransformObjectsMade() - transforms,
          QStringList(recorded->messages.begin(), recorded->messages.end())};
}

// Bloom is expected to be neutral when either its intensity or its radius is zero, so both (0, 10)
// and (50, 0) appear.
const std::vector<Call> kNeutralCalls = {
    {"GaussianBlur(image, 0)", [](const CIImageRef& i) { return M::GaussianBlur(i, 0); }},
    {"Saturation(image, 100)", [](const CIImageRef& i) { return M::Saturation(i, 100); }},
    {"Bloom(image, 0, 10)", [](const CIImageRef& i) { return M::Bloom(i, 0, 10); }},
    {"Bloom(image, 50, 0)", [](const CIImageRef& i) { return M::Bloom(i, 50, 0); }},
    {"Bloom(image, NaN, 0)", [](const CIImageRef& i) { return M::Bloom(i, kNaN, 0); }},
    {"Rotate(image, 0)", [](const CIImageRef& i) { return M::Rotate(i, 0); }},
};

// Identity is checked through get(), so an equal image that was newly made fails; the filter and
// transform counts are summed because a neutral call may make neither.
TEST(NeutralSettings, HandOnTheVeryImageAndMakeNoFilterOrTransform) {
  const auto image = AnImage();
  for (const auto& call : kNeutralCalls) {
    CIImageRef result;
    const Made made = Counting([&] { result = call.run(image); });
    EXPECT_EQ(result.get(), image.get()) << call.what;
    EXPECT_EQ(made.filters + made.transforms, 0) << call.what;
    EXPECT_TRUE(made.messages.isEmpty()) << call.what;
  }
}

// The result starts as a real image, so a call that returned nothing useful cannot pass by
// default.
TEST(NeutralSettings, HandOnAnAbsentImageAsAbsentWithoutAMessage) {
  for (const auto& call : kNeutralCalls) {
    CIImageRef result = AnImage();
    const Made made = Counting([&] { result = call.run(nullptr); });
    EXPECT_EQ(result, nullptr) << call.what;
    EXPECT_EQ(made.filters + made.transforms, 0) << call.what;
    EXPECT_TRUE(made.messages.isEmpty()) << call.what;
  }
}

// Settings just off the neutral value must still do the work: 0.5, 99.99 and 1e-9 each make one
// filter, and 360 makes one transform even though a full turn changes no pixel.
TEST(NeutralSettings, OnlyExactValuesAreNeutral) {
  const auto image = AnImage();
  const std::vector<std::pair<Call, Made>> cases = {
      {{"GaussianBlur(image, 0.5)", [](const CIImageRef& i) { return M::GaussianBlur(i, 0.5); }},
       {1, 0, {}}},
      {{"Saturation(image, 99.99)", [](const CIImageRef& i) { return M::Saturation(i, 99.99); }},
       {1, 0, {}}},
      {{"Bloom(image, 1e-9, 10)", [](const CIImageRef& i) { return M::Bloom(i, 1e-9, 10); }},
       {1, 0, {}}},
      {{"Rotate(image, 360)", [](const CIImageRef& i) { return M::Rotate(i, 360); }}, {0, 1, {}}},
  };
  for (const auto& [call, expected] : cases) {
    CIImageRef result;
    const Call& step = call;  // a lambda may not capture a structured binding in clang 14
    const Made made = Counting([&] { result = step.run(image); });
    ASSERT_NE(result, nullptr) << call.what;
    EXPECT_NE(result.get(), image.get()) << call.what;
    EXPECT_EQ(made.filters, expected.filters) << call.what;
    EXPECT_EQ(made.transforms, expected.transforms) << call.what;
  }
  // A full turn gives the same pixels, as a new image.
  EXPECT_EQ(M::Rotate(image, 360)->RenderPicture()->Image(), image->RenderPicture()->Image());
}

// The observer appends each filter call's name and inputs in the order they happen, so seen[k] is
// the k-th call that filtered. The names are copied into owned strings so the vector keeps them
// after each call returns.
TEST(FilterInputs, ReachTheFilterScaledAsTheModuleScalesThem) {
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, double>>>> seen;
  // The observer it replaces is returned and put back after the calls, so later tests run with the
  // earlier observer.
  const auto previous = seams::SetFilterObserver([&](const seams::FilterCall& call) {
    std::vector<std::pair<std::string, double>> inputs;
    for (const auto& [name, value] : call.inputs) inputs.emplace_back(std::string(name), value);
    seen.emplace_back(std::string(call.filter), inputs);
  });
  const auto image = AnImage();
  // Only 100 is neutral for Saturation, so 0 also makes a filter; the three Saturation calls
  // become the first three entries.
  M::Saturation(image, 0);
  M::Saturation(image, 200);
  M::Saturation(image, 35);  // 35 * 0.01 and 35 / 100 differ in the last bit
  M::Bloom(image, 100, 64);
  M::GaussianBlur(image, 64);
  seams::SetFilterObserver(previous);

  // Exactly five entries means each of the five calls reached one filter and no call made a second
  // one.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].first, "CIColorControls");
  // The percentage is multiplied by 0.01 on the way in: 0 gives 0.0, 200 gives 2.0, and 35 gives
  // 35 * 0.01.
  EXPECT_EQ(seen[0].second[0], (std::pair<std::string, double>{"inputSaturation", 0.0}));
  EXPECT_EQ(seen[1].second[0].second, 2.0);
  // Checking both products pins down the operation itself: dividing by 100 would pass the second
  // check only.
  EXPECT_EQ(seen[2].second[0].second, 35 * 0.01);
  EXPECT_NE(seen[2].second[0].second, 35 / 100.0);
  // Brightness and contrast keep the filter's initial values.
  EXPECT_EQ(seen[1].second[1], (std::pair<std::string, double>{"inputBrightness", 0.0}));
  EXPECT_EQ(seen[1].second[2], (std::pair<std::string, double>{"inputContrast", 1.0}));
  EXPECT_EQ(seen[3].first, "CIBloom");
  // Bloom's two inputs pass through unscaled (100 arrives as 100.0, 64 as 64.0), and no other
  // input is set.
  EXPECT_EQ(seen[3].second, (std::vector<std::pair<std::string, double>>{{"inputIntensity", 100.0},
                                                                         {"inputRadius", 64.0}}));
  EXPECT_EQ(seen[4].first, "CIGaussianBlur");
  EXPECT_EQ(seen[4].second[0].second, 64.0);
}

// Three differently coloured pixels: at saturation 0 each must come out with equal red, green and
// blue and also differ from its original, which shows colour was removed rather than the image
// being handed on.
TEST(Saturation, TakesColourOutAtZeroAndDoublesItAtTwoHundred) {
  const auto picture = coreimage::testing::MakePicture(3, 1, [](int x, int) {
    return x == 0 ? qRgb(200, 50, 50) : x == 1 ? qRgb(40, 160, 90) : qRgb(90, 90, 230);
  });
  const auto image = M::PictureToCIImage(picture);
  const auto grey = M::CIImageToPicture(M::Saturation(image, 0), 3, 1);
  for (int x = 0; x < 3; ++x) {
    const QRgb p = PixelOf(*grey, x, 0);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    EXPECT_NE(PixelOf(*picture, x, 0), p);
  }
  // The expected result at 200 comes from driving the colour-controls filter directly with
  // saturation 2.0, so the module's output must match that filter's output exactly.
  coreimage::CIFilterColorControlsMBS twice;
  twice.inputImage = image;
  twice.inputSaturation = 2.0;
  EXPECT_EQ(M::CIImageToPicture(M::Saturation(image, 200), 3, 1)->Image(),
            twice.outputImage()->RenderPicture()->Image());
}

struct Failure {
  const char* what;
  std::function<CIImageRef(const CIImageRef&)> run;
  QString message;
};

// None of these settings is neutral, so each call reaches a filter and meets the observer that
// throws.
const std::vector<Failure> kFailures = {
    {"GaussianBlur", [](const CIImageRef& i) { return M::GaussianBlur(i, 5); }, kBlurFailed},
    {"Saturation", [](const CIImageRef& i) { return M::Saturation(i, 150); }, kSaturationFailed},
    {"Bloom", [](const CIImageRef& i) { return M::Bloom(i, 40, 8); }, kBloomFailed},
};

// The image is rendered before the throwing observer goes in; the comparison at the end shows that
// failed calls left the input's pixels as they were.
TEST(FilterFailure, ShowsOneMessageAndGivesNil) {
  const auto image = AnImage();
  const QImage before = image->RenderPicture()->Image();
  // Every filter call now throws coreimage::Error. Each module call must catch it, show exactly
  // its own message once, and give nil.
  const auto previous = seams::SetFilterObserver([](const seams::FilterCall& call) {
    throw coreimage::Error(std::string(call.filter), "made to fail");
  });
  for (const auto& failure : kFailures) {
    CIImageRef result = image;
    const Made made = Counting([&] { result = failure.run(image); });
    EXPECT_EQ(result, nullptr) << failure.what;
    EXPECT_EQ(made.messages, QStringList{failure.message}) << failure.what;
  }
  seams::SetFilterObserver(previous);
  EXPECT_EQ(image->RenderPicture()->Image(), before);
}

// Here the filters run normally: a NaN or negative radius and a NaN saturation must give nil with
// the same single message that a thrown error gives.
TEST(FilterFailure, InvalidInputsAndAnAbsentImageFailTheSameWay) {
  const auto image = AnImage();
  const std::vector<Failure> cases = {
      {"blur radius NaN", [](const CIImageRef& i) { return M::GaussianBlur(i, kNaN); },
       kBlurFailed},
      {"blur radius negative", [](const CIImageRef& i) { return M::GaussianBlur(i, -2); },
       kBlurFailed},
      {"saturation NaN", [](const CIImageRef& i) { return M::Saturation(i, kNaN); },
       kSaturationFailed},
      {"bloom radius negative", [](const CIImageRef& i) { return M::Bloom(i, 40, -8); },
       kBloomFailed},
  };
  for (const auto& failure : cases) {
    CIImageRef result = image;
    const Made made = Counting([&] { result = failure.run(image); });
    EXPECT_EQ(result, nullptr) << failure.what;
    EXPECT_EQ(made.messages, QStringList{failure.message}) << failure.what;
  }
  // With settings that are not neutral, a nil image is a failure that shows the message, unlike
  // the neutral calls, which hand nil on silently.
  for (const auto& failure : kFailures) {
    CIImageRef result = image;
    const Made made = Counting([&] { result = failure.run(nullptr); });
    EXPECT_EQ(result, nullptr) << failure.what << " of nil";
    EXPECT_EQ(made.messages, QStringList{failure.message}) << failure.what << " of nil";
  }
}

// Unlike the filters, Rotate lets coreimage::Error escape and shows nothing, so its callers must
// catch the error themselves.
TEST(Rotate, PassesItsFailuresOnAndCatchesNothing) {
  testsupport::ScopedResponder recorded;
  EXPECT_THROW(M::Rotate(nullptr, 180), coreimage::Error);
  EXPECT_TRUE(recorded->messages.empty()) << testsupport::Joined(recorded->messages);
}

}  // namespace
