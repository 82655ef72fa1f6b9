// Which frame a time shows: frame-numbered movies sought at, just before and just after
// frame boundaries, before the start and past the end, in every order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/frame_colours.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::ScratchFolder;

struct TimeCase {
  double seconds;
  int frame;
};

// A 6-second movie at 6 frames per second: frame k starts at k / 6 seconds.
const TimeCase kSixFpsCases[] = {
    {0.0, 0},
    {-1.0, 0},  // before the start: the first frame
    {-1e-9, 0},
    {1.0 / 6 - 0.002, 0},   // 2 ms before a boundary: still the frame before
    {1.0 / 6 - 0.0005, 1},  // within the 1 ms tolerance: the next frame
    {1.0 / 6, 1},
    {1.0 / 6 + 0.0001, 1},
    {5 * 6.0 / 6, 30},  // the pipeline's sample times
    {(0.01 * -50 + 3 * 6.0) / 6, 17},
    {(0.01 * 50 + 3 * 6.0) / 6, 18},
    {1.0 - 1e-12, 6},  // a hair below a boundary through rounding
    {0.1 * 3, 1},      // 0.30000000000000004
    {2.0, 12},
    {5.9, 35},    // the last frame
    {6.0, 35},    // the end
    {100.0, 35},  // past the end: the last frame
    {1e12, 35},
    {0.5, 3},  // back again after the end
    {-1e12, 0},
};

struct LosslessContainer {
  const char* name;
  testenc::VideoCodec codec;
};

class LosslessSeekTest : public testing::TestWithParam<LosslessContainer> {};

TEST_P(LosslessSeekTest, TimeShowsTheLastFrameStartingAtOrBeforeIt) {
  ScratchFolder dir;
  const auto path = dir / GetParam().name;
  testenc::VideoSettings video;
  video.codec = GetParam().codec;
  video.frames = 36;
  testenc::WriteMovie(path, video, testsupport::SolidFrames());

  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
  ASSERT_TRUE(movie);
  EXPECT_NEAR(movie->Duration(), 6.0, 1.0 / 6 + 1e-6);

  // Right after opening: the first frame, at its true size and exact colour.
  gui::PictureRef first = movie->Picture();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Width(), 64);
  EXPECT_EQ(first->Height(), 48);
  EXPECT_EQ(testsupport::SolidFrameIndex(*first), 0);
  EXPECT_EQ(testsupport::PixelAt(*first, 0, 0), testsupport::FrameColour(0));
  EXPECT_EQ(testsupport::PixelAt(*first, 63, 47), testsupport::FrameColour(0));

  // The table goes back and forth; then forwards only, then in a shuffled order.
  std::vector<TimeCase> orders(std::begin(kSixFpsCases), std::end(kSixFpsCases));
  std::vector<TimeCase> sorted = orders;
  std::sort(sorted.begin(), sorted.end(),
            [](const TimeCase& a, const TimeCase& b) { return a.seconds < b.seconds; });
  std::vector<TimeCase> shuffled = orders;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (const auto& cases : {orders, sorted, shuffled}) {
    for (const TimeCase& c : cases) {
      movie->SetPosition(c.seconds);
      EXPECT_EQ(movie->Position(), c.seconds);
      gui::PictureRef picture = movie->Picture();
      ASSERT_TRUE(picture) << "at " << c.seconds;
      EXPECT_EQ(testsupport::SolidFrameIndex(*picture), c.frame) << "at " << c.seconds;
    }
  }
}

TEST_P(LosslessSeekTest, EachPictureIsANewPictureTheCallerOwns) {
  ScratchFolder dir;
  const auto path = dir / GetParam().name;
  testenc::VideoSettings video;
  video.codec = GetParam().codec;
  testenc::WriteMovie(path, video, testsupport::SolidFrames());
  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
  ASSERT_TRUE(movie);
  gui::PictureRef kept = movie->Picture();
  ASSERT_TRUE(kept);
  kept->Image().fill(Qt::black);
  gui::PictureRef again = movie->Picture();
  ASSERT_TRUE(again);
  EXPECT_NE(kept, again);
  EXPECT_EQ(testsupport::SolidFrameIndex(*again), 0);
}

INSTANTIATE_TEST_SUITE_P(Containers, LosslessSeekTest,
                         testing::Values(LosslessContainer{"frames.mkv", testenc::VideoCodec::FFV1},
                                         LosslessContainer{"frames.mov",
                                                           testenc::VideoCodec::UtVideo},
                                         LosslessContainer{"frames.avi", testenc::VideoCodec::PNG}),
                         [](const auto& info) {
                           return std::string(info.param.name).substr(7);  // the extension
                         });

// Long groups of pictures, in containers with an index (MP4, Matroska) and without one
// (MPEG transport and program streams, whose times start well after 0 and whose demuxer
// searches the file for times): H.264 with B-frames, a keyframe every 50 frames, and
// MPEG-2, whose program stream gives only some packets a time.
struct LongGopMovie {
  const char* name;
  testenc::VideoCodec codec;
};

class LongGopSeekTest : public testing::TestWithParam<LongGopMovie> {
 protected:
  std::filesystem::path Write(const ScratchFolder& dir) const {
    const auto path = dir / GetParam().name;
    testsupport::WriteStripedMovie(path, GetParam().codec);
    return path;
  }
};

// Every frame start and every frame middle, sought in a shuffled order, shows that
// frame exactly.
TEST_P(LongGopSeekTest, EveryFrameIsFoundExactly) {
  ScratchFolder dir;
  const auto path = Write(dir);
  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
  ASSERT_TRUE(movie);
  // A program stream tells its length from its last timed packet, not its last frame.
  if (GetParam().codec == testenc::VideoCodec::H264) {
    EXPECT_NEAR(movie->Duration(), 6.0, 0.05);
  }

  std::vector<TimeCase> cases;
  for (int k = 0; k < 150; ++k) {
    cases.push_back({k / 25.0, k});
    cases.push_back({(k + 0.5) / 25.0, k});
  }
  for (int i = 0; i < 6; ++i) {
    for (int offset : {-50, 0, 50}) {
      const double t = (offset * 0.01 + i * 6.0) / 6;
      cases.push_back({t, std::clamp(static_cast<int>(std::floor(t * 25 + 0.025)), 0, 149)});
    }
  }
  std::shuffle(cases.begin(), cases.end(), std::mt19937(11));
  // Six increasing sample times, as a processing run asks, come after the shuffle.
  for (int i = 0; i < 6; ++i) cases.push_back({i * 6.0 / 6, i * 25});
  for (const TimeCase& c : cases) {
    movie->SetPosition(c.seconds);
    gui::PictureRef picture = movie->Picture();
    ASSERT_TRUE(picture) << "at " << c.seconds;
    EXPECT_EQ(testsupport::StripedFrameIndex(*picture), c.frame) << "at " << c.seconds;
  }
}

// The first time asked of a movie just opened: its decoder stands at the file's start,
// and reaching the frame takes a seek from there.
TEST_P(LongGopSeekTest, AFreshMovieFindsTheFrameOfItsFirstTime) {
  ScratchFolder dir;
  const gui::FolderItem file(Write(dir));
  const TimeCase cases[] = {
      {0.0, 0},      // the start: the stream's first time, not 0
      {-0.5, 0},     // before the start
      {0.5, 12},     // within the first group
      {1.96, 49},    // the frame just before a keyframe
      {2.0, 50},     // the keyframe
      {3.3, 82},     // mid-group
      {3.98, 99},    // just before the last keyframe
      {4.0, 100},    // the last keyframe
      {4.5, 112},    // after it, with no keyframe to come
      {5.96, 149},   // the last frame
      {6.0, 149},    // the end
      {100.0, 149},  // past the end
  };
  for (const TimeCase& c : cases) {
    movie::EditableMovieRef movie = movie::OpenEditableMovie(file);
    ASSERT_TRUE(movie);
    movie->SetPosition(c.seconds);
    gui::PictureRef picture = movie->Picture();
    ASSERT_TRUE(picture) << "at " << c.seconds;
    EXPECT_EQ(testsupport::StripedFrameIndex(*picture), c.frame) << "at " << c.seconds;
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, LongGopSeekTest,
                         testing::Values(LongGopMovie{"stripes.mp4", testenc::VideoCodec::H264},
                                         LongGopMovie{"stripes.mkv", testenc::VideoCodec::H264},
                                         LongGopMovie{"stripes.ts", testenc::VideoCodec::H264},
                                         LongGopMovie{"stripes.mpg", testenc::VideoCodec::MPEG2}),
                         [](const auto& info) {
                           return std::string(info.param.name).substr(8);  // the extension
                         });

// Playback order: DecodeNext walks the frames one by one with their times, after a
// seek too, and stops at the end keeping the last frame.
TEST(VideoDecoderTest, DecodeNextWalksFramesInOrder) {
  ScratchFolder dir;
  const auto path = dir / "walk.mp4";
  testenc::VideoSettings video;
  video.codec = testenc::VideoCodec::H264;
  video.width = 128;
  video.height = 32;
  video.frames = 40;
  video.fpsNum = 20;
  video.keyframeInterval = 15;
  video.bFrames = 2;
  testenc::WriteMovie(path, video, testsupport::StripedFrames());

  auto decoder = movie::VideoDecoder::Open(path);
  EXPECT_EQ(decoder->Width(), 128);
  EXPECT_EQ(decoder->Height(), 32);
  EXPECT_DOUBLE_EQ(decoder->FrameRate(), 20.0);
  EXPECT_FALSE(decoder->HasFrame());
  for (int k = 0; k < 40; ++k) {
    ASSERT_TRUE(decoder->DecodeNext()) << k;
    EXPECT_NEAR(decoder->FrameTime(), k / 20.0, 1e-3);
    EXPECT_EQ(decoder->ToPts(decoder->FrameTime()), decoder->FramePts());
    EXPECT_EQ(testsupport::StripedFrameIndex(*decoder->FramePicture()), k);
  }
  EXPECT_FALSE(decoder->DecodeNext());
  EXPECT_EQ(testsupport::StripedFrameIndex(*decoder->FramePicture()), 39);

  ASSERT_TRUE(decoder->SeekTo(1.0));
  EXPECT_EQ(testsupport::StripedFrameIndex(*decoder->FramePicture()), 20);
  ASSERT_TRUE(decoder->DecodeNext());
  EXPECT_EQ(testsupport::StripedFrameIndex(*decoder->FramePicture()), 21);

  // The RGBA form of the same frame.
  std::vector<uint8_t> rgba(128 * 32 * 4);
  ASSERT_TRUE(decoder->FrameToRGBA(rgba.data(), 128 * 4));
  const uint8_t* last_stripe = &rgba[(16 * 128 + 120) * 4];  // bit 0 of 21: set
  EXPECT_GT(last_stripe[1], 127);
  EXPECT_EQ(last_stripe[3], 255);
}

}  // namespace
