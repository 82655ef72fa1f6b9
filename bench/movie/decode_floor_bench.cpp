// The decode floor of a processing run: six exact seeks (times i x D / 6) and frame
// conversions on a 60-second 1920 x 1080 H.264 movie at 30 fps with a keyframe every
// 250 frames and B-frames. The movie is written once into the temporary folder and kept
// for later runs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/movie_encoder.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kSeconds = 60;

// A wide landscape (sky gradient, ridges, a textured ground) that the camera pans
// across, so frames differ by real motion and texture as in filmed footage.
class Landscape {
 public:
  Landscape() : width_(kWidth * 3), pixels_(static_cast<size_t>(width_) * kHeight * 4) {
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < width_; ++x) {
        const double u = static_cast<double>(x) / width_ * 2 * M_PI;
        const double ridge =
            kHeight * (0.45 + 0.06 * std::sin(3 * u) + 0.03 * std::sin(11 * u + 1));
        noise = noise * 1664525u + 1013904223u;
        const int grain = static_cast<int>(noise >> 28) - 8;
        uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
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
    const int pan = (frame * 7) % (width_ - kWidth);
    for (int y = 0; y < out.height; ++y)
      std::copy_n(&pixels_[(static_cast<size_t>(y) * width_ + pan) * 4], out.width * 4,
                  out.At(0, y));
  }

 private:
  int width_;
  std::vector<uint8_t> pixels_;
};

const std::filesystem::path& MoviePath() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() / "zenithor-bench-1080p30-gop250.mp4";
    if (std::filesystem::exists(p) && std::filesystem::file_size(p) > 0) return p;
    auto partial = p;
    partial.replace_filename("zenithor-bench-writing.mp4");
    testenc::VideoSettings video;
    video.codec = testenc::VideoCodec::H264;
    video.width = kWidth;
    video.height = kHeight;
    video.fpsNum = kFps;
    video.frames = kFps * kSeconds;
    video.keyframeInterval = 250;
    video.bFrames = 3;
    const Landscape landscape;
    testenc::WriteMovie(partial, video, [&](int index, const testenc::RGBAFrame& frame) {
      landscape.Paint(index, frame);
    });
    std::filesystem::rename(partial, p);
    return p;
  }();
  return path;
}

// What a processing run does with the movie: open it, tell it the six sample times
// (decoded ahead, side by side) unless `planned` is 0, take the picture at its start,
// then the picture at each of the six sample times.
void BM_OpenAndSixExactFrames(benchmark::State& state) {
  const gui::FolderItem file(MoviePath());
  for (auto _ : state) {
    movie::EditableMovieRef movie = movie::OpenEditableMovie(file);
    if (!movie) throw std::runtime_error("the benchmark movie does not open");
    const double duration = movie->Duration();
    if (state.range(0) != 0)
      movie->DecodeAhead({0.0, duration / 6, 2 * duration / 6, 3 * duration / 6, 4 * duration / 6,
                          5 * duration / 6});
    benchmark::DoNotOptimize(movie->Picture());
    for (int i = 0; i < 6; ++i) {
      movie->SetPosition(i * duration / 6);
      gui::PictureRef picture = movie->Picture();
      if (!picture) throw std::runtime_error("no picture");
      benchmark::DoNotOptimize(picture);
    }
  }
}
BENCHMARK(BM_OpenAndSixExactFrames)
    ->ArgName("planned")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The six seeks and conversions alone, on a movie that stays open.
void BM_SixExactFrames(benchmark::State& state) {
  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(MoviePath()));
  if (!movie) throw std::runtime_error("the benchmark movie does not open");
  const double duration = movie->Duration();
  for (auto _ : state) {
    for (int i = 0; i < 6; ++i) {
      movie->SetPosition(i * duration / 6);
      benchmark::DoNotOptimize(movie->Picture());
    }
  }
}
BENCHMARK(BM_SixExactFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// One frame's colour conversion alone, for comparison. (Pictures of one frame share
// their pixels, so the RGBA form is what converts every time.)
void BM_ConvertOneFrame(benchmark::State& state) {
  auto decoder = movie::VideoDecoder::Open(MoviePath());
  decoder->SeekTo(0.0);
  std::vector<uint8_t> rgba(static_cast<size_t>(decoder->Width()) * decoder->Height() * 4);
  for (auto _ : state) {
    decoder->FrameToRGBA(rgba.data(), decoder->Width() * 4);
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_ConvertOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
