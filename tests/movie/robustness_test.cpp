// Outside input: damaged and non-movie files, files that name other files, and paths
// that hold spaces, non-ASCII characters and FFmpeg's special characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/frame_colours.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::ScratchFolder;

void WriteSmallMovie(const std::filesystem::path& path, testenc::VideoCodec codec) {
  testenc::VideoSettings video;
  video.codec = codec;
  video.frames = 24;
  video.keyframeInterval = 6;
  video.bFrames = 2;
  testenc::WriteMovie(path, video, testsupport::SolidFrames());
}

struct BadFile {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  bool opens;  // false: neither OpenAsMovie nor OpenEditableMovie may give anything
};

const BadFile kBadFiles[] = {
    {"empty.mov", testenc::WriteEmpty, false},
    {"garbage.mp4", [](const auto& p) { testenc::WriteGarbage(p, 64 * 1024); }, false},
    {"notes.mov", [](const auto& p) { testenc::WriteText(p, "Just some text, no movie.\n"); },
     false},
    {"missing.mov", [](const auto&) {}, false},
    {"folder.mov", [](const auto& p) { std::filesystem::create_directory(p); }, false},
    {"head-only.mkv",
     [](const auto& p) {
       WriteSmallMovie(p, testenc::VideoCodec::FFV1);
       testenc::Truncate(p, 0.02);
     },
     false},
    // These may open; whatever they give must be whole pictures or nothing.
    {"half.mkv",
     [](const auto& p) {
       WriteSmallMovie(p, testenc::VideoCodec::FFV1);
       testenc::Truncate(p, 0.5);
     },
     true},
    {"half.mp4",
     [](const auto& p) {
       WriteSmallMovie(p, testenc::VideoCodec::H264);
       testenc::Truncate(p, 0.5);
     },
     true},
    {"scrambled.mkv",
     [](const auto& p) {
       WriteSmallMovie(p, testenc::VideoCodec::FFV1);
       testenc::Scramble(p, 0.1, 0.9);
     },
     true},
    // The index (at the end) is whole, the coded frames are noise.
    {"scrambled.mp4",
     [](const auto& p) {
       WriteSmallMovie(p, testenc::VideoCodec::H264);
       testenc::Scramble(p, 0.05, 0.6);
     },
     true},
};

class BadFileTest : public testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, GivesNothingOrWholePicturesWithoutCrashing) {
  ScratchFolder dir;
  const auto path = dir / GetParam().name;
  GetParam().make(path);
  const gui::FolderItem file(path);

  movie::MovieRef any = movie::OpenAsMovie(file);
  movie::EditableMovieRef movie = movie::OpenEditableMovie(file);
  if (!GetParam().opens) {
    EXPECT_FALSE(any);
    EXPECT_FALSE(movie);
    EXPECT_FALSE(movie::ProbeMedia(path));
    EXPECT_THROW(movie::VideoDecoder::Open(path), movie::MovieError);
    return;
  }
  if (!movie) return;
  // Asked one by one, then with the times decoded ahead: the same pictures or none.
  const std::vector<double> times = {0.0, 1.0, 3.9, 2.0, 100.0, -1.0};
  std::vector<QImage> plain;
  int width = -1, height = -1;
  for (double t : times) {
    movie->SetPosition(t);
    gui::PictureRef p = movie->Picture();
    plain.push_back(p ? p->Image() : QImage());
    if (!p) continue;
    if (width < 0) width = p->Width(), height = p->Height();
    EXPECT_EQ(p->Width(), width);
    EXPECT_EQ(p->Height(), height);
  }
  movie::EditableMovieRef ahead = movie::OpenEditableMovie(file);
  ASSERT_TRUE(ahead);
  ahead->DecodeAhead(times);
  ASSERT_EQ(ahead->Position(), 0.0);
  for (size_t i = 0; i < times.size(); ++i) {
    ahead->SetPosition(times[i]);
    gui::PictureRef p = ahead->Picture();
    EXPECT_EQ(p ? p->Image() : QImage(), plain[i]) << "at " << times[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, testing::ValuesIn(kBadFiles), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// A 12-second H.264 movie whose index sits at the front, cut after 40 % of its data: the
// index still promises every frame, but only the first seconds can be read. A time whose
// frame is lost gives no picture, never a frame from an earlier time; times whose data
// is whole still give their own frame, before and after a lost one.
TEST(CutMovieTest, LostFramesGiveNoPictureNeverAnEarlierFrame) {
  ScratchFolder dir;
  const auto path = dir / "cut.mp4";
  testenc::VideoSettings video;
  video.codec = testenc::VideoCodec::H264;
  video.width = 128;
  video.height = 96;
  video.fpsNum = 12;
  video.frames = 12 * 12;
  video.keyframeInterval = 24;
  video.bFrames = 2;
  video.indexFirst = true;
  // Grain that changes with every frame spreads the data evenly over the movie's time.
  const testenc::FramePainter stripes = testsupport::StripedFrames();
  testenc::WriteMovie(path, video, [&](int index, const testenc::RGBAFrame& frame) {
    stripes(index, frame);
    uint32_t noise = 2654435761u * static_cast<uint32_t>(index + 1);
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        noise = noise * 1664525u + 1013904223u;
        uint8_t* p = frame.At(x, y);
        const int grain = static_cast<int>(noise >> 27);  // 0..31, away from the middle
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] ? p[c] - grain : grain);
      }
    }
  });
  testenc::Truncate(path, 0.4);

  // Asked one by one, and with the times decoded ahead.
  const std::vector<double> times = {0.0, 2.0, 4.0, 6.0, 8.0, 10.0, 1.0, 11.9, 3.5, 100.0};
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "one by one");
    movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
    ASSERT_TRUE(movie);
    EXPECT_NEAR(movie->Duration(), 12.0, 0.1);
    if (ahead) movie->DecodeAhead(times);
    int lost = 0;
    for (double t : times) {
      movie->SetPosition(t);
      const gui::PictureRef picture = movie->Picture();
      if (t >= 6.0) {
        EXPECT_FALSE(picture) << "at " << t << " s the frame shown is "
                              << testsupport::StripedFrameIndex(*picture);
      }
      if (!picture) {
        ++lost;
        continue;
      }
      const int frame = std::min(static_cast<int>(std::floor(t * 12 + 1e-9)), 143);
      EXPECT_EQ(testsupport::StripedFrameIndex(*picture), frame) << "at " << t << " s";
    }
    EXPECT_GE(lost, 5);
    movie->SetPosition(1.0);
    const gui::PictureRef again = movie->Picture();
    ASSERT_TRUE(again);
    EXPECT_EQ(testsupport::StripedFrameIndex(*again), 12);
  }
}

TEST(MovieErrorTest, NamesTheOperationAndTheFile) {
  ScratchFolder dir;
  const auto path = dir / "garbage.mov";
  testenc::WriteGarbage(path, 1000);
  try {
    movie::VideoDecoder::Open(path);
    FAIL() << "garbage opened";
  } catch (const movie::MovieError& error) {
    EXPECT_EQ(error.File(), path);
    EXPECT_FALSE(error.Operation().empty());
    EXPECT_FALSE(error.Reason().empty());
    EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
  }
}

// Files whose content names another file beside them, a perfectly good movie: none may
// open, or the movie named would be read through them.
struct ReferringFile {
  const char* name;
  const char* before;  // text before the named movie's name
  const char* after;
};

const ReferringFile kReferringFiles[] = {
    {"list.ffconcat", "ffconcat version 1.0\nfile '", "'\n"},
    {"list.txt", "ffconcat version 1.0\nfile '", "'\nduration 4\n"},
    {"playlist.m3u8",
     "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:4.0,\n",
     "\n#EXT-X-ENDLIST\n"},
    {"session.sdp",
     "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=x\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
     "m=video 5004 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=x-name:",
     "\r\n"},
};

class ReferringFileTest : public testing::TestWithParam<ReferringFile> {};

TEST_P(ReferringFileTest, IsRefused) {
  ScratchFolder dir;
  const auto target = dir / "target.mkv";
  WriteSmallMovie(target, testenc::VideoCodec::FFV1);
  ASSERT_TRUE(movie::OpenEditableMovie(gui::FolderItem(target)));
  const auto path = dir / GetParam().name;
  testenc::WriteText(path, std::string(GetParam().before) + "target.mkv" + GetParam().after);

  EXPECT_FALSE(movie::OpenAsMovie(gui::FolderItem(path)));
  EXPECT_FALSE(movie::OpenEditableMovie(gui::FolderItem(path)));
  EXPECT_FALSE(movie::ProbeMedia(path));
}

INSTANTIATE_TEST_SUITE_P(Formats, ReferringFileTest, testing::ValuesIn(kReferringFiles),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

class PathTest : public testing::TestWithParam<const char*> {};

TEST_P(PathTest, OpensWhateverTheName) {
  ScratchFolder dir;
  const auto folder = dir / "a folder with spaces";
  std::filesystem::create_directory(folder);
  const auto path = folder / GetParam();  // native paths are UTF-8 bytes;
  WriteSmallMovie(path, testenc::VideoCodec::FFV1);

  movie::MovieRef any = movie::OpenAsMovie(gui::FolderItem(path));
  ASSERT_TRUE(any);
  EXPECT_TRUE(any->HasVideo());
  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
  ASSERT_TRUE(movie);
  movie->SetPosition(2.0);
  gui::PictureRef p = movie->Picture();
  ASSERT_TRUE(p);
  EXPECT_EQ(testsupport::SolidFrameIndex(*p), 12);
}

INSTANTIATE_TEST_SUITE_P(Names, PathTest,
                         testing::Values("plain.mkv", "Ünïcødé 映画 ñ.mkv", "clip%03d frame?.mkv",
                                         "http:not-a-site.mkv", "it's \"quoted\" & $HOME.mkv"),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
