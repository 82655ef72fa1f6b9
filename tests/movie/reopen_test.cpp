// Opening a movie again: the second opening knows what the first one's stream probe
// found, so it tells and shows what a probed opening does; a file replaced at the same
// path, by a rename or written over in place, is another file and is probed afresh.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "platform/movie/decode/probe_memory.h"
#include "tests/support/frame_colours.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::ScratchFolder;

// One movie to write: file name (its extension picks the container), video settings, and whether
// an audio track is added.
struct Kind {
  const char* name;
  testenc::VideoSettings video;
  bool sound;
};

testenc::VideoSettings Video(testenc::VideoCodec codec, int width, int height, int frames,
                             int rotation = 0, int sarNum = 1, int sarDen = 1) {
  testenc::VideoSettings video;
  video.codec = codec;
  video.width = width;
  video.height = height;
  video.frames = frames;
  video.fpsNum = 25;
  // The keyframe interval and, for H.264 only, two B-frames make seeking decode from an earlier
  // keyframe and reorder frames, rather than landing on each frame directly.
  video.keyframeInterval = 10;
  video.bFrames = codec == testenc::VideoCodec::H264 ? 2 : 0;
  video.rotation = rotation;
  video.sarNum = sarNum;
  video.sarDen = sarDen;
  return video;
}

// Times that start 1.2 s after 0.
testenc::VideoSettings LateStart(testenc::VideoSettings video) {
  // 30 frames at the 25 fps set by Video.
  video.startFrames = 30;
  return video;
}

// At 25 fps the 40-frame kinds last 1.6 s and the 30-frame kinds last 1.2 s.
const Kind kKinds[] = {
    {"h264.mp4", Video(testenc::VideoCodec::H264, 96, 64, 40), false},
    {"h264_late_start.mkv", LateStart(Video(testenc::VideoCodec::H264, 96, 64, 40)), false},
    {"h264_sound_turned.mov", Video(testenc::VideoCodec::H264, 96, 64, 40, 90), true},
    {"ffv1.mkv", Video(testenc::VideoCodec::FFV1, 80, 48, 30), false},
    {"ffv1_sound.mkv", Video(testenc::VideoCodec::FFV1, 80, 48, 30), true},
    {"utvideo_wide_pixels.avi", Video(testenc::VideoCodec::UtVideo, 64, 48, 30, 0, 4, 3), false},
    {"vp9.webm", Video(testenc::VideoCodec::VP9, 64, 64, 30), false},
    {"mjpeg.mov", Video(testenc::VideoCodec::MJPEG, 64, 48, 30), true},
    {"mpeg2.mpg", Video(testenc::VideoCodec::MPEG2, 64, 48, 30), false},
};

std::filesystem::path Write(const ScratchFolder& dir, const Kind& kind) {
  const auto path = dir / kind.name;
  std::optional<testenc::AudioSettings> sound;
  // Default AudioSettings are used only when the kind asks for sound, so hasAudio can be checked
  // against kind.sound.
  if (kind.sound) sound = testenc::AudioSettings{};
  testenc::WriteMovie(path, kind.video, testsupport::StripedFrames(), sound);
  return path;
}

class ReopenTest : public testing::TestWithParam<Kind> {};

TEST_P(ReopenTest, ASecondOpeningTellsAndShowsWhatAProbedOneDoes) {
  ScratchFolder dir;
  const auto path = Write(dir, GetParam());
  const gui::FolderItem file(path);
  // Called first, so that the ProbeMedia and OpenEditableMovie pair below does the stream probe,
  // and the second pair can reuse what it found.
  movie::detail::ForgetProbe();
  const std::optional<movie::MediaSummary> probedSummary = movie::ProbeMedia(path);
  movie::EditableMovieRef probed = movie::OpenEditableMovie(file);
  ASSERT_TRUE(probedSummary && probed);
  const std::optional<movie::MediaSummary> summary = movie::ProbeMedia(path);
  movie::EditableMovieRef again = movie::OpenEditableMovie(file);
  ASSERT_TRUE(summary && again);

  EXPECT_EQ(summary->hasVideo, probedSummary->hasVideo);
  EXPECT_EQ(summary->hasAudio, probedSummary->hasAudio);
  EXPECT_EQ(summary->hasAudio, GetParam().sound);
  EXPECT_EQ(summary->duration, probedSummary->duration);
  EXPECT_EQ(again->Duration(), probed->Duration());
  const double duration = probed->Duration();
  // The times cover the start, a point inside the first second, the middle, just before the end
  // and a second past the end. Both openings must give a picture at each of them, and the two
  // pictures must be identical.
  for (const double t : {0.0, 0.33, duration / 2, duration - 0.01, duration + 1}) {
    probed->SetPosition(t);
    again->SetPosition(t);
    const gui::PictureRef want = probed->Picture();
    const gui::PictureRef got = again->Picture();
    ASSERT_TRUE(want && got) << "at " << t;
    EXPECT_EQ(got->Image(), want->Image()) << "at " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReopenTest, testing::ValuesIn(kKinds), [](const auto& info) {
  // gtest names may hold only letters, digits and underscores, so "h264.mp4" becomes "h264_mp4".
  std::string name = info.param.name;
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
});

// Movie A opened, then movie B of the same kind put at its path: B's size, length and
// frames are told.
TEST(ReplacedMovieTest, IsProbedAfresh) {
  enum class How { Renamed, WrittenOver };
  for (const How how : {How::Renamed, How::WrittenOver}) {
    SCOPED_TRACE(how == How::Renamed ? "renamed over" : "written over in place");
    ScratchFolder dir;
    const auto path = dir / "movie.mkv";
    testenc::WriteMovie(path, Video(testenc::VideoCodec::FFV1, 80, 48, 30),
                        testsupport::StripedFrames());
    // Opening A first lets its probe be remembered for this path before B replaces it.
    ASSERT_TRUE(movie::OpenEditableMovie(gui::FolderItem(path)));

    const auto other = dir / "other.mkv";
    // B differs from A in every value checked below: 128 x 96 instead of 80 x 48, and 75 frames (3
    // s at 25 fps) instead of 30 (1.2 s).
    testenc::WriteMovie(other, Video(testenc::VideoCodec::FFV1, 128, 96, 75),
                        testsupport::StripedFrames());
    if (how == How::Renamed) {
      // The rename replaces A with B as a separate file at the same path.
      std::filesystem::rename(other, path);
    } else {
      // Here B's bytes are copied over A in the same file, which is truncated first, so only the
      // content at the path changes.
      std::ifstream in(other, std::ios::binary);
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << in.rdbuf();
    }

    const std::optional<movie::MediaSummary> summary = movie::ProbeMedia(path);
    ASSERT_TRUE(summary && summary->duration);
    EXPECT_NEAR(*summary->duration, 3.0, 0.05);
    movie::EditableMovieRef m = movie::OpenEditableMovie(gui::FolderItem(path));
    ASSERT_TRUE(m);
    m->SetPosition(2.0);
    const gui::PictureRef picture = m->Picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 128);
    EXPECT_EQ(picture->Height(), 96);
    // 2.0 s x 25 fps is frame 50, which A (30 frames) does not have, so this picture can only come
    // from B.
    EXPECT_EQ(testsupport::StripedFrameIndex(*picture), 50);
  }
}

}  // namespace
