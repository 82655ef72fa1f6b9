// Frames decoded ahead: the pictures of planned times are the very pictures the movie
// gives unplanned, whatever the container (with an index, without one), however the
// times fall (one keyframe's group, many, repeats, before the start, past the end), in
// whatever order they are then asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/frame_colours.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::ScratchFolder;

struct Stream {
  const char* name;
  testenc::VideoCodec codec;
};

std::filesystem::path WriteStripes(const ScratchFolder& dir, const Stream& stream) {
  const auto path = dir / stream.name;
  testsupport::WriteStripedMovie(path, stream.codec);
  return path;
}

int FrameAt(double seconds) {
  return std::clamp(static_cast<int>(std::floor(seconds * 25 + 0.025)), 0, 149);
}

class DecodeAheadTest : public testing::TestWithParam<Stream> {};

TEST_P(DecodeAheadTest, PlannedPicturesAreTheUnplannedOnes) {
  ScratchFolder dir;
  const auto path = WriteStripes(dir, GetParam());
  const gui::FolderItem file(path);
  struct Plan {
    std::vector<double> planned;  // after the position 0
    std::vector<double> asked;    // the position 0 first, as a run asks
  };
  const Plan plans[] = {
      // A run's six sample times: 0, 50, 100 frames after a keyframe and between.
      {{0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {0.0, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0}},
      {{0.5, 2.02, 2.5, 3.98, 5.9}, {0.0, 0.5, 2.02, 2.5, 3.98, 5.9}},
      // Several in one group, repeats, before the start and past the end.
      {{0.1, 0.3, 0.3, 1.9, -1.0, 100.0, 6.0}, {0.0, 0.1, 0.3, 0.3, 1.9, -1.0, 100.0, 6.0}},
      // Asked in another order than planned, and times never planned among them.
      {{1.0, 2.0, 3.0, 4.0}, {0.0, 4.0, 1.1, 2.0, 1.0, 3.0, 5.5, 3.0}},
  };
  for (const Plan& plan : plans) {
    movie::EditableMovieRef ahead = movie::OpenEditableMovie(file);
    movie::EditableMovieRef plain = movie::OpenEditableMovie(file);
    ASSERT_TRUE(ahead && plain);
    ahead->DecodeAhead(plan.planned);
    for (const double t : plan.asked) {
      ahead->SetPosition(t);
      plain->SetPosition(t);
      const gui::PictureRef got = ahead->Picture();
      const gui::PictureRef want = plain->Picture();
      ASSERT_EQ(bool(got), bool(want)) << "at " << t;
      if (!got) continue;
      EXPECT_EQ(testsupport::StripedFrameIndex(*got), FrameAt(t)) << "at " << t;
      EXPECT_EQ(got->Image(), want->Image()) << "at " << t;
    }
  }
}

// Repeats (the position and the first sample time) and drawing on a picture taken:
// each picture is the caller's own.
TEST_P(DecodeAheadTest, EachPictureIsTheCallersOwn) {
  ScratchFolder dir;
  const gui::FolderItem file(WriteStripes(dir, GetParam()));
  movie::EditableMovieRef movie = movie::OpenEditableMovie(file);
  ASSERT_TRUE(movie);
  movie->DecodeAhead({0.0, 2.0});
  gui::PictureRef first = movie->Picture();
  ASSERT_TRUE(first);
  first->Image().fill(Qt::white);
  gui::PictureRef again = movie->Picture();
  ASSERT_TRUE(again);
  EXPECT_NE(again->Image(), first->Image());
  movie->SetPosition(2.0);
  gui::PictureRef later = movie->Picture();
  ASSERT_TRUE(later);
  EXPECT_EQ(testsupport::StripedFrameIndex(*again), 0);
  EXPECT_EQ(testsupport::StripedFrameIndex(*later), 50);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, DecodeAheadTest,
    testing::Values(Stream{"stripes.mp4", testenc::VideoCodec::H264},  // an index
                    Stream{"stripes.mkv", testenc::VideoCodec::H264},
                    Stream{"stripes.ts", testenc::VideoCodec::H264},     // no index
                    Stream{"stripes.mpg", testenc::VideoCodec::MPEG2}),  // no index
    [](const auto& info) {
      std::string name = info.param.name;
      return name.substr(name.find('.') + 1);
    });

// Frames so large that the decoders ahead take turns, each starting only while few
// frames wait for their asking: the pictures are the same all the same.
TEST(DecodeAheadLargeTest, DecodersThatTakeTurnsGiveTheSamePictures) {
  ScratchFolder dir;
  const auto path = dir / "large.avi";
  testenc::VideoSettings video;
  video.codec = testenc::VideoCodec::MJPEG;
  video.width = 3840;
  video.height = 2160;
  video.frames = 12;
  video.fpsNum = 2;
  testenc::WriteMovie(path, video, testsupport::StripedFrames());
  const gui::FolderItem file(path);
  movie::EditableMovieRef ahead = movie::OpenEditableMovie(file);
  movie::EditableMovieRef plain = movie::OpenEditableMovie(file);
  ASSERT_TRUE(ahead && plain);
  const std::vector<double> times = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 5.5};
  ahead->DecodeAhead(times);
  for (const double t : {0.0, 0.0, 1.0, 2.0, 3.0, 5.5, 4.0, 5.0}) {
    ahead->SetPosition(t);
    plain->SetPosition(t);
    const gui::PictureRef got = ahead->Picture();
    const gui::PictureRef want = plain->Picture();
    ASSERT_TRUE(got && want) << "at " << t;
    EXPECT_EQ(testsupport::StripedFrameIndex(*got), static_cast<int>(t * 2)) << "at " << t;
    EXPECT_EQ(got->Image(), want->Image()) << "at " << t;
  }
}

// A movie closed while its frames are still being decoded ahead (or a plan replaced)
// ends that decoding: its threads end with it, and what they decoded goes.
TEST(DecodeAheadEndTest, ClosingTheMovieEndsTheDecodingAhead) {
  ScratchFolder dir;
  const auto path = dir / "long.mp4";
  testenc::VideoSettings video;
  video.codec = testenc::VideoCodec::H264;
  video.width = 640;
  video.height = 360;
  video.frames = 600;
  video.fpsNum = 25;
  video.keyframeInterval = 600;
  video.bFrames = 2;
  testenc::WriteMovie(path, video, testsupport::StripedFrames());
  const gui::FolderItem file(path);
  for (int round = 0; round < 3; ++round) {
    movie::EditableMovieRef movie = movie::OpenEditableMovie(file);
    ASSERT_TRUE(movie);
    movie->DecodeAhead({23.9, 20.0, 16.0});
    movie->DecodeAhead({23.8, 8.0});  // replaces the plan: the first decoding ends
    if (round == 1) {
      movie->SetPosition(8.0);
      const gui::PictureRef picture = movie->Picture();
      ASSERT_TRUE(picture);
      EXPECT_EQ(testsupport::StripedFrameIndex(*picture), 200);
    }
    movie.reset();
  }
}

}  // namespace
