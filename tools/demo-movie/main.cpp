// Writes the demo movie: six seconds of H.264 at 24 frames per second, 512 x 512, each
// second showing one face of a procedural sky in the order +Z, -X, -Z, +X, +Y, -Y, so
// the frame at the start of each sixth of the movie is that face.
// Usage: zen_demo_movie OUTPUT.mp4

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "tests/support/movie_encoder.h"
#include "tools/demo-movie/sky_faces.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.mp4\n", argv[0]);
    return 2;
  }
  constexpr int kSize = 512;
  constexpr int kFps = 24;
  try {
    std::vector<std::vector<uint8_t>> faces;
    for (int slot = 0; slot < demo::kFaceCount; ++slot)
      faces.push_back(demo::DrawFace(slot, kSize));

    testenc::VideoSettings video;
    video.codec = testenc::VideoCodec::H264;
    video.width = kSize;
    video.height = kSize;
    video.fpsNum = kFps;
    video.frames = kFps * demo::kFaceCount;
    video.keyframeInterval = kFps;  // every face starts on a keyframe
    video.bFrames = 2;
    video.preset = "slow";
    testenc::WriteMovie(argv[1], video, [&](int index, const testenc::RGBAFrame& frame) {
      const std::vector<uint8_t>& face = faces[index / kFps];
      for (int y = 0; y < frame.height; ++y)
        std::copy_n(&face[static_cast<size_t>(y) * kSize * 4], kSize * 4, frame.At(0, y));
    });
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
