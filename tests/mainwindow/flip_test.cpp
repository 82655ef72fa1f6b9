// "Flip Skybox": each flipped face is the unflipped face of its slot turned by 180
// degrees, pixel for pixel, for even and odd frame sizes, with and without a filter.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "mainwindow/facerules.h"
#include "platform/gui/controls.h"
#include "tests/mainwindow/mainwindow_fixture.h"
#include "tests/support/movie_encoder.h"

namespace {

using namespace mwtest;

// The frame size of the coded movie and the sldBlur value set before loading; a blur of 0 means
// the faces are unfiltered.
struct Case {
  int width;
  int height;
  int blur;
};

// gtest uses this to print a failing parameter, for example "65 x 49, blur 6".
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.width << " x " << c.height << ", blur " << c.blur;
}

// Builds names such as 65x49_blur6 from digits, letters and underscores only, as gtest requires of
// parameter names.
std::string Name(const testing::TestParamInfo<Case>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_blur" +
         std::to_string(info.param.blur);
}

// Every pixel tells where it came from: x in red, y in green, the slot in blue.
QRgb Coded(int slot, int x, int y) { return qRgb((x * 3) % 256, (y * 5) % 256, 30 + slot * 40); }

// Each slot's frame has every pixel set by Coded, so any face pixel identifies its slot and
// position. Each size gets its own file name inside the folder.
std::filesystem::path CodedMovie(int width, int height) {
  const auto path = NewFolder("flip") /
                    ("coded-" + std::to_string(width) + "x" + std::to_string(height) + ".mkv");
  testenc::VideoSettings video;
  video.width = width;
  video.height = height;
  testenc::WriteMovie(path, video, [=](int slot, const testenc::RGBAFrame& frame) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const QRgb c = Coded(slot, x, y);
        frame.Set(x, y, qRed(c), qGreen(c), qBlue(c));
      }
    }
  });
  return path;
}

// Copies the window's six current faces in slot order, so they can be compared after the window
// changes them.
std::array<QImage, 6> Faces(const class wndSkybox& window) {
  std::array<QImage, 6> faces;
  for (int i = 0; i < 6; ++i) faces[i] = Straight(*window.SkyImage[i]);
  return faces;
}

class FlippedFaces : public testing::TestWithParam<Case> {};

TEST_P(FlippedFaces, AreTheUnflippedFacesTurnedBy180Degrees) {
  const Case c = GetParam();
  ScopedResponder responder;
  class wndSkybox* window = FreshWindow();
  window->Control<gui::Slider>("sldBlur").SetValue(c.blur);
  window->setMovie(Item(CodedMovie(c.width, c.height)));
  ASSERT_TRUE(window->SkyImage[0]) << Joined(responder->messages);
  const std::array<QImage, 6> plain = Faces(*window);

  window->Control<gui::CheckBox>("chkFlip").SetValue(true);
  const std::array<QImage, 6> flipped = Faces(*window);
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);

  // flipped[order[slot]] is where slot's face sits once flipped, and it is compared with
  // plain[slot].
  const std::array<int, facerules::kFaceCount> order = facerules::FaceOrder(true);
  for (int slot = 0; slot < 6; ++slot) {
    const QImage& before = plain[slot];
    const QImage& after = flipped[order[slot]];
    ASSERT_EQ(before.size(), QSize(c.width, c.height));
    ASSERT_EQ(after.size(), QSize(c.width, c.height));
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // A 180-degree turn sends (x, y) to (width-1-x, height-1-y). With width 65, x = 0 pairs
        // with 64, and the middle column 32 maps to itself, which even widths never test.
        const QRgb expected = before.pixel(c.width - 1 - x, c.height - 1 - y);
        // Only the first three mismatches of a slot are reported, but `wrong` counts every one, so
        // the check after the loop sees them all.
        if (after.pixel(x, y) != expected && wrong++ < 3) {
          ADD_FAILURE() << "slot " << slot << " at (" << x << ", " << y
                        << "): " << Hex(after.pixel(x, y)).toStdString() << ", want "
                        << Hex(expected).toStdString();
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "slot " << slot;
    // Blurring changes pixel values, so only unfiltered runs can be checked against Coded
    // directly.
    if (c.blur == 0) {
      // Unfiltered, the turned face is the frame itself turned.
      EXPECT_EQ(after.pixel(0, 0), Coded(slot, c.width - 1, c.height - 1) | 0xFF000000u);
      EXPECT_EQ(after.pixel(c.width - 1, c.height - 1), Coded(slot, 0, 0) | 0xFF000000u);
    }
  }
}

// Even, odd and mixed frame sizes, a small odd size, and two blurred runs to show the turn still
// matches after filtering.
INSTANTIATE_TEST_SUITE_P(Sizes, FlippedFaces,
                         testing::Values(Case{64, 48, 0}, Case{65, 49, 0}, Case{65, 48, 0},
                                         Case{64, 49, 0}, Case{33, 17, 0}, Case{65, 49, 6},
                                         Case{64, 48, 6}),
                         Name);

}  // namespace
