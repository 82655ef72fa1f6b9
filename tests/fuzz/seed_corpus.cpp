// Writes the fuzz target's seed corpus into the folder given: one small movie for each
// container and codec the program meets, and the tiny file with a wild aspect ratio.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "tests/support/movie_encoder.h"

namespace {

// Two-tone frames that move, so that every frame differs from the one before.
void Paint(int index, const testenc::RGBAFrame& f) {
  f.Fill(0, 0, f.width, f.height, 40, 90, 200);
  const int x = (index * 7) % (f.width - 8);
  f.Fill(x, 4, x + 8, f.height - 4, 230, 200, 30);
}

testenc::VideoSettings Small(testenc::VideoCodec codec) {
  testenc::VideoSettings video;
  video.codec = codec;
  video.width = 64;
  video.height = 48;
  video.frames = 8;
  video.fpsNum = 8;
  video.keyframeInterval = 4;
  return video;
}

void WriteCorpus(const std::filesystem::path& folder) {
  using testenc::VideoCodec;
  std::filesystem::create_directories(folder);
  testenc::AudioSettings aac;
  aac.codec = testenc::AudioCodec::AAC;
  testenc::VideoSettings h264 = Small(VideoCodec::H264);
  h264.bFrames = 2;
  testenc::WriteMovie(folder / "h264-aac.mp4", h264, Paint, aac);
  testenc::WriteMovie(folder / "png.mov", Small(VideoCodec::PNG), Paint);
  testenc::WriteMovie(folder / "mpeg2.mpg", Small(VideoCodec::MPEG2), Paint);
  testenc::WriteMovie(folder / "vp9.webm", Small(VideoCodec::VP9), Paint);
  testenc::WriteMovie(folder / "mjpeg.avi", Small(VideoCodec::MJPEG), Paint);
  testenc::VideoSettings turned = Small(VideoCodec::FFV1);
  turned.rotation = 90;
  turned.sarNum = 2;
  // Low-rate mono sound keeps the files small: the fuzzer mutates every byte.
  testenc::AudioSettings pcm;
  pcm.sampleRate = 8000;
  pcm.channels = 1;
  testenc::WriteMovie(folder / "ffv1-turned-pcm.mkv", turned, Paint, pcm);
  pcm.seconds = 0.25;
  testenc::WriteAudio(folder / "sound.wav", pcm);
  testenc::WriteTinyMpeg2(folder / "stretch.mpg", 64, 8243, 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    WriteCorpus(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
