// Files that ask for more than a picture should take: sample aspect ratios far from
// square, frames beyond the size bound, and colour tags that name nothing.

#include <gtest/gtest.h>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/frame_colours.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::ScratchFolder;

struct TinyCase {
  const char* name;
  int codedWidth, codedHeight, aspectCode;
  int width, height;  // displayed; 0 x 0: no picture
};

class TinyFileTest : public testing::TestWithParam<TinyCase> {};

// A 76-byte MPEG-2 file says how large its frame is and how it is shown. Its display
// aspect sets the sample aspect ratio: up to 8:1 either way it stretches the width, beyond
// that it is damage and ignored; a frame beyond the bound (16384 on a side, 8192 x 8192
// pixels, coded or shown) has no picture, and nothing is decoded for it.
TEST_P(TinyFileTest, GivesAPictureOnlyWithinTheBounds) {
  const TinyCase& c = GetParam();
  ScratchFolder dir;
  const auto path = dir / "tiny.mpg";
  testenc::WriteTinyMpeg2(path, c.codedWidth, c.codedHeight, c.aspectCode);

  auto decoder = movie::VideoDecoder::Open(path);
  EXPECT_EQ(decoder->Width(), c.width);
  EXPECT_EQ(decoder->Height(), c.height);
  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
  ASSERT_TRUE(movie) << "a file with a frame and a duration opens";
  const gui::PictureRef picture = movie->Picture();
  if (c.width == 0) {
    EXPECT_FALSE(picture);
    return;
  }
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), c.width);
  EXPECT_EQ(picture->Height(), c.height);
  // Every block was coded DC 0: mid grey wherever the decoder filled in.
  EXPECT_LE(
      testsupport::ColourDistance(testsupport::PixelAt(*picture, 0, 0), QColor(128, 128, 128)), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TinyFileTest,
    testing::Values(
        // 4:3 shown from 64 x 8243: 171.7:1 pixels, which would make 10991 x 8243.
        TinyCase{"Stretch172To1", 64, 8243, 2, 64, 8243},
        TinyCase{"Stretch8To1", 64, 384, 2, 512, 384},       // exactly 8:1, kept
        TinyCase{"StretchPast8To1", 64, 390, 2, 64, 390},    // 8.125:1, ignored
        TinyCase{"Squeeze1To8", 512, 48, 2, 64, 48},         // exactly 1:8, kept
        TinyCase{"SqueezePast1To8", 528, 48, 2, 528, 48},    // 1:8.25, ignored
        TinyCase{"ShownTooLarge", 2048, 8192, 3, 0, 0},      // 7.1:1 makes 14563 x 8192
        TinyCase{"CodedTooLarge", 9000, 8000, 1, 0, 0},      // 72 million pixels
        TinyCase{"CodedTooWide", 16383, 16, 1, 16383, 16}),  // long and thin is fine
    [](const auto& info) { return std::string(info.param.name); });

// A colour matrix code that names no matrix is an unknown matrix: the frame comes out as
// an untagged one does (BT.601 at this size), with no undefined behaviour on the way.
TEST(ColourMatrixTest, CodesOutsideTheKnownMatricesCountAsUntagged) {
  ScratchFolder dir;
  testenc::VideoSettings video;
  video.codec = testenc::VideoCodec::MPEG2;
  video.width = 64;
  video.height = 48;
  video.frames = 2;
  const auto paint = [](int, const testenc::RGBAFrame& f) {
    f.Fill(0, 0, 32, 48, 230, 40, 30);
    f.Fill(32, 0, 64, 48, 20, 60, 220);
  };
  const auto untagged = dir / "untagged.mpg";
  testenc::WriteMovie(untagged, video, paint);
  movie::EditableMovieRef reference = movie::OpenEditableMovie(gui::FolderItem(untagged));
  ASSERT_TRUE(reference);
  const gui::PictureRef expected = reference->Picture();
  ASSERT_TRUE(expected);

  for (const int code : {16, 100, 200, 255}) {
    video.matrixCode = code;
    const auto tagged = dir / ("matrix" + std::to_string(code) + ".mpg");
    testenc::WriteMovie(tagged, video, paint);
    movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(tagged));
    ASSERT_TRUE(movie) << code;
    const gui::PictureRef picture = movie->Picture();
    ASSERT_TRUE(picture) << code;
    EXPECT_EQ(picture->Image(), expected->Image()) << "matrix code " << code;
  }
}

}  // namespace
