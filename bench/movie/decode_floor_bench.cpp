// The decode floor of a processing run: six exact seeks (times i x D / 6) and frame
// conversions on a 60-second 1920 x 1080 H.264 movie at 30 fps with a keyframe every
// 250 frames and B-frames. The movie is written once into the temporary folder and kept
// for later runs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/support/bench_movies.h"
#include "platform/gui/folderitem.h"
#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "platform/movie/decode/probe_memory.h"
#include "tests/support/movie_encoder.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kSeconds = 60;

// The movie in an MP4 file (its index in the header), or with `matroska` in a Matroska
// file (its index at the end, read when the file is first sought in).
std::filesystem::path WriteMovie(bool matroska) {
  const auto p =
      std::filesystem::temp_directory_path() /
      (matroska ? "zenithor-bench-1080p30-gop250.mkv" : "zenithor-bench-1080p30-gop250.mp4");
  testenc::VideoSettings video;
  video.codec = testenc::VideoCodec::H264;
  video.width = kWidth;
  video.height = kHeight;
  video.fpsNum = kFps;
  video.frames = kFps * kSeconds;
  video.keyframeInterval = 250;
  video.bFrames = 3;
  benchsupport::WriteMovieOnce(p, video, benchsupport::LandscapePainter(kWidth, kHeight));
  return p;
}

const std::filesystem::path& MoviePath(bool matroska = false) {
  static const std::filesystem::path mp4 = WriteMovie(false);
  if (!matroska) return mp4;
  static const std::filesystem::path mkv = WriteMovie(true);
  return mkv;
}

// A six-frame 1024 x 1024 lossless movie, as a user's rendered frames.
const std::filesystem::path& LosslessPath() {
  static const std::filesystem::path path = [] {
    const auto p = std::filesystem::temp_directory_path() / "zenithor-bench-1024-ffv1.mkv";
    benchsupport::WriteLosslessSixFramesOnce(p);
    return p;
  }();
  return path;
}

const std::filesystem::path& BenchMovie(int64_t which) {
  return which == 0 ? MoviePath() : LosslessPath();
}

// Opening alone: what loading a movie asks first (its summary), and what each
// processing run asks (a movie to take pictures from). The first opening of a file
// probes its streams; later openings of the same file are told what the probe found.
void BM_ProbeMedia(benchmark::State& state) {
  const std::filesystem::path& path = BenchMovie(state.range(0));
  for (auto _ : state) {
    if (state.range(1) == 0) movie::detail::ForgetProbe();
    benchmark::DoNotOptimize(movie::ProbeMedia(path));
  }
}
BENCHMARK(BM_ProbeMedia)
    ->ArgNames({"lossless", "again"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_OpenEditableMovie(benchmark::State& state) {
  const gui::FolderItem file(BenchMovie(state.range(0)));
  for (auto _ : state) {
    if (state.range(1) == 0) movie::detail::ForgetProbe();
    benchmark::DoNotOptimize(movie::OpenEditableMovie(file));
  }
}
BENCHMARK(BM_OpenEditableMovie)
    ->ArgNames({"lossless", "again"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// What a processing run does with the movie: open it, tell it the six sample times
// (decoded ahead, side by side) unless `planned` is 0, take the picture at its start,
// then the picture at each of the six sample times.
void BM_OpenAndSixExactFrames(benchmark::State& state) {
  const gui::FolderItem file(MoviePath(state.range(1) != 0));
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
    ->ArgNames({"planned", "matroska"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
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
