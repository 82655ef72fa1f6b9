// Frames as they are displayed: rotation metadata, sample aspect ratio, and colours
// converted with the stream's own matrix and range.

#include <gtest/gtest.h>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/frame_colours.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::PixelAt;
using testsupport::ScratchFolder;

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

// Quadrants of the stored frame: red top left, green top right, blue bottom left,
// white bottom right.
testenc::FramePainter Quadrants() {
  return [](int, const testenc::RGBAFrame& f) {
    const int w = f.width, h = f.height;
    f.Fill(0, 0, w / 2, h / 2, 255, 0, 0);
    f.Fill(w / 2, 0, w, h / 2, 0, 255, 0);
    f.Fill(0, h / 2, w / 2, h, 0, 0, 255);
    f.Fill(w / 2, h / 2, w, h, 255, 255, 255);
  };
}

// The colour at the centre of each quadrant of the picture: TL, TR, BL, BR.
std::array<QColor, 4> QuadrantColours(const gui::Picture& p) {
  const int w = p.Width(), h = p.Height();
  return {PixelAt(p, w / 4, h / 4), PixelAt(p, 3 * w / 4, h / 4), PixelAt(p, w / 4, 3 * h / 4),
          PixelAt(p, 3 * w / 4, 3 * h / 4)};
}

struct RotationCase {
  const char* file;
  testenc::VideoCodec codec;
  int rotation;
  int width, height;                // displayed
  std::array<QColor, 4> quadrants;  // displayed TL, TR, BL, BR
};

class RotationTest : public testing::TestWithParam<RotationCase> {};

TEST_P(RotationTest, FrameIsTurnedAsDisplayed) {
  const RotationCase& c = GetParam();
  ScratchFolder dir;
  const auto path = dir / c.file;
  testenc::VideoSettings video;
  video.codec = c.codec;
  video.width = 64;
  video.height = 32;
  video.frames = 2;
  video.rotation = c.rotation;
  testenc::WriteMovie(path, video, Quadrants());

  auto decoder = movie::VideoDecoder::Open(path);
  EXPECT_EQ(decoder->Rotation(), c.rotation);
  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
  ASSERT_TRUE(movie);
  gui::PictureRef picture = movie->Picture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), c.width);
  EXPECT_EQ(picture->Height(), c.height);
  const auto seen = QuadrantColours(*picture);
  for (int q = 0; q < 4; ++q)
    EXPECT_LE(testsupport::ColourDistance(seen[q], c.quadrants[q]), 6) << "quadrant " << q;
}

INSTANTIATE_TEST_SUITE_P(
    Turns, RotationTest,
    testing::Values(
        RotationCase{
            "r0.mov", testenc::VideoCodec::UtVideo, 0, 64, 32, {kRed, kGreen, kBlue, kWhite}},
        RotationCase{
            "r90.mov", testenc::VideoCodec::UtVideo, 90, 32, 64, {kBlue, kRed, kWhite, kGreen}},
        RotationCase{
            "r180.mov", testenc::VideoCodec::UtVideo, 180, 64, 32, {kWhite, kBlue, kGreen, kRed}},
        RotationCase{
            "r270.mov", testenc::VideoCodec::UtVideo, 270, 32, 64, {kGreen, kWhite, kRed, kBlue}},
        RotationCase{
            "phone.mp4", testenc::VideoCodec::H264, 90, 32, 64, {kBlue, kRed, kWhite, kGreen}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct AspectCase {
  const char* file;
  testenc::VideoCodec codec;
  int sarNum, sarDen, rotation;
  int width, height;  // displayed
};

class AspectTest : public testing::TestWithParam<AspectCase> {};

// A 32 x 32 frame, left half red and right half blue, stored with non-square pixels.
TEST_P(AspectTest, PixelsAreStretchedToTheirShape) {
  const AspectCase& c = GetParam();
  ScratchFolder dir;
  const auto path = dir / c.file;
  testenc::VideoSettings video;
  video.codec = c.codec;
  video.width = 32;
  video.height = 32;
  video.frames = 2;
  video.sarNum = c.sarNum;
  video.sarDen = c.sarDen;
  video.rotation = c.rotation;
  testenc::WriteMovie(path, video, [](int, const testenc::RGBAFrame& f) {
    f.Fill(0, 0, 16, 32, 255, 0, 0);
    f.Fill(16, 0, 32, 32, 0, 0, 255);
  });

  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
  ASSERT_TRUE(movie);
  gui::PictureRef p = movie->Picture();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Width(), c.width);
  EXPECT_EQ(p->Height(), c.height);
  // The red half stays the stored left half: left, or on top after a quarter turn.
  const bool sideways = c.rotation == 90;
  const QColor first = sideways ? PixelAt(*p, p->Width() / 2, p->Height() / 4)
                                : PixelAt(*p, p->Width() / 4, p->Height() / 2);
  const QColor second = sideways ? PixelAt(*p, p->Width() / 2, 3 * p->Height() / 4)
                                 : PixelAt(*p, 3 * p->Width() / 4, p->Height() / 2);
  EXPECT_EQ(first, kRed);
  EXPECT_EQ(second, kBlue);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AspectTest,
    testing::Values(AspectCase{"wide.mkv", testenc::VideoCodec::FFV1, 2, 1, 0, 64, 32},
                    AspectCase{"narrow.mov", testenc::VideoCodec::UtVideo, 1, 2, 0, 16, 32},
                    // Aspect first (64 x 32 upright), then the quarter turn.
                    AspectCase{"wide-turned.mov", testenc::VideoCodec::UtVideo, 2, 1, 90, 32, 64}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct ColourCase {
  const char* name;
  bool bt709;
  bool fullRange;
};

class ColourTest : public testing::TestWithParam<ColourCase> {};

// Solid colours through H.264's 4:2:0 YUV come back within a few levels only when the
// decoder uses the matrix and range the stream is tagged with (a wrong matrix moves
// saturated red by about 20 levels, a wrong range by about 16).
TEST_P(ColourTest, SolidColoursComeBackWithinAFewLevels) {
  const QColor colours[] = {kRed,
                            kGreen,
                            kBlue,
                            QColor(128, 128, 128),
                            QColor(230, 120, 40),
                            QColor(200, 150, 120),
                            QColor(16, 32, 200),
                            QColor(20, 20, 20)};
  ScratchFolder dir;
  const auto path = dir / "colours.mp4";
  testenc::VideoSettings video;
  video.codec = testenc::VideoCodec::H264;
  video.width = 64;
  video.height = 64;
  video.frames = static_cast<int>(std::size(colours));
  video.fpsNum = 1;
  video.bt709 = GetParam().bt709;
  video.fullRange = GetParam().fullRange;
  testenc::WriteMovie(path, video, [&](int index, const testenc::RGBAFrame& frame) {
    testsupport::Fill(colours[index])(index, frame);
  });

  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
  ASSERT_TRUE(movie);
  for (int i = 0; i < video.frames; ++i) {
    movie->SetPosition(i + 0.5);
    gui::PictureRef p = movie->Picture();
    ASSERT_TRUE(p);
    EXPECT_LE(testsupport::ColourDistance(PixelAt(*p, 32, 32), colours[i]), 4)
        << "colour " << i << " came out as " << PixelAt(*p, 32, 32).name().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, ColourTest,
                         testing::Values(ColourCase{"Bt709Limited", true, false},
                                         ColourCase{"Bt601Limited", false, false},
                                         ColourCase{"Bt709Full", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
