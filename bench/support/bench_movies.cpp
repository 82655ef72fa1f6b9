/*
 * Builds the realistic movies that the benchmarks share and reports the process's peak memory. A
 * Landscape paints a picture three frames wide once. LandscapePainter shares that Landscape with
 * every copy of the painter it returns, and each frame the encoder asks for is copied out of it as
 * a horizontal window. WriteMovieOnce reuses a finished movie, and WriteLosslessSixFramesOnce
 * passes it six FFV1 frames painted this way.
 */
#include "bench/support/bench_movies.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace benchsupport {

namespace {

// The landscape is three frames wide; a frame is a window onto it.
class Landscape {
 public:
  // Pixels are RGBA, 4 bytes each, and width_ is three times the frame width. The noise generator
  // starts from a fixed seed, so every run paints the same landscape.
  Landscape(int width, int height)
      : width_(width * 3), height_(height), pixels_(static_cast<size_t>(width_) * height * 4) {
    uint32_t noise = 12345;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const double u = static_cast<double>(x) / width_ * 2 * M_PI;
        const double ridge =
            height_ * (0.45 + 0.06 * std::sin(3 * u) + 0.03 * std::sin(11 * u + 1));
        noise = noise * 1664525u + 1013904223u;
        // The top 4 bits give 0..15, so grain runs from -8 to 7.
        const int grain = static_cast<int>(noise >> 28) - 8;
        uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        // Above the wavy ridge line is sky graded by y / ridge. Below it is ground in 64 x 48
        // checks with grain; for example, a check pixel with grain -2 gets red 70 + 20 - 6 = 84.
        if (y < ridge) {
          const double t = y / ridge;
          p[0] = static_cast<uint8_t>(40 + 150 * t);
          p[1] = static_cast<uint8_t>(90 + 120 * t);
          p[2] = static_cast<uint8_t>(200 + 40 * t);
        } else {
          const bool check = ((x / 64) + (y / 48)) % 2 == 0;
          p[0] = static_cast<uint8_t>(std::clamp(70 + (check ? 20 : 0) + grain * 3, 0, 255));
          p[1] = static_cast<uint8_t>(std::clamp(110 + (check ? 25 : 0) + grain * 3, 0, 255));
          p[2] = static_cast<uint8_t>(std::clamp(50 + grain * 2, 0, 255));
        }
        p[3] = 0xFF;
      }
    }
  }

  void Paint(int frame, const testenc::RGBAFrame& out) const {
    // The pan stays below width_ - out.width, so the window never runs past the right edge. For a
    // 1024-wide frame, width_ is 3072 and frame 300 gives 2100 mod 2048 = 52.
    const int pan = (frame * 7) % (width_ - out.width);
    for (int y = 0; y < out.height; ++y)
      std::copy_n(&pixels_[(static_cast<size_t>(y) * width_ + pan) * 4], out.width * 4,
                  out.At(0, y));
  }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace

testenc::FramePainter LandscapePainter(int width, int height) {
  // The landscape is built once here rather than per frame, and the shared pointer keeps it alive
  // for as long as any copy of the painter exists.
  auto landscape = std::make_shared<const Landscape>(width, height);
  return
      [landscape](int index, const testenc::RGBAFrame& frame) { landscape->Paint(index, frame); };
}

void WriteMovieOnce(const std::filesystem::path& path, const testenc::VideoSettings& video,
                    const testenc::FramePainter& painter,
                    const std::optional<testenc::AudioSettings>& audio) {
  // A non-empty file is taken as finished, because only a complete movie is renamed into place.
  if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0) return;
  std::filesystem::create_directories(path.parent_path());
  const std::filesystem::path partial =
      path.parent_path() / ("partial-" + path.filename().string());
  testenc::WriteMovie(partial, video, painter, audio);
  // The rename happens only after WriteMovie returns, so a movie still being written never carries
  // the final name.
  std::filesystem::rename(partial, path);
}

void WriteLosslessSixFramesOnce(const std::filesystem::path& path) {
  testenc::VideoSettings lossless;
  lossless.codec = testenc::VideoCodec::FFV1;
  lossless.width = 1024;
  lossless.height = 1024;
  lossless.fpsNum = 6;
  lossless.frames = 6;
  WriteMovieOnce(path, lossless, LandscapePainter(lossless.width, lossless.height));
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in KiB, so dividing by 1024 gives MiB.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace benchsupport
