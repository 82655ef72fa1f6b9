// What one processing run costs: ProcessFrames on the real main window (the Movie tab
// in front, as after loading), on a 6-frame 1024 x 1024 lossless movie and on two
// 60-second 1920 x 1080 H.264 movies with a keyframe every 250 frames, at neutral
// settings and with every filter at its maximum and the flip box ticked. At 25 fps all
// six sample times land on keyframes; at 30 fps, as users' movies mostly go, they land
// 0, 50, 100, 150, 200 and 0 frames after one, so the seeks decode forward. Beside it the
// decode floor: opening the movie and taking its six sampled pictures, nothing else.
// And a tab switch that paints the cross of a 4K movie (15360 x 6480).
//
// Needs an X server (xvfb-run). The movies are written once into movie-cache/ beside
// the program and reused. Peak memory (ru_maxrss) is reported per benchmark; run one
// benchmark alone (--benchmark_filter) to read its own peak.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_movies.h"
#include "bench/support/bench_window.h"
#include "mainwindow/facerules.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/program_session.h"

namespace {

namespace fs = std::filesystem;

fs::path cacheFolder;

// A sky: a vertical gradient, a sun that moves with the frame number, and fine texture so
// the encoders have real work.
void PaintSky(int index, const testenc::RGBAFrame& frame) {
  const int sunX = (frame.width / 4 + index * 7) % frame.width;
  const int sunY = frame.height / 3;
  const int sunR2 = (frame.height / 12) * (frame.height / 12);
  for (int y = 0; y < frame.height; ++y) {
    const int sky = 255 - y * 200 / frame.height;
    for (int x = 0; x < frame.width; ++x) {
      const int dx = x - sunX, dy = y - sunY;
      const int grain = ((x * 7 + y * 13 + index * 5) ^ (x * y)) & 15;
      if (dx * dx + dy * dy < sunR2) {
        frame.Set(x, y, 255, 240, static_cast<uint8_t>(180 + grain));
      } else if (y > frame.height * 2 / 3) {
        frame.Set(x, y, static_cast<uint8_t>(60 + grain), static_cast<uint8_t>(90 + grain), 40);
      } else {
        frame.Set(x, y, static_cast<uint8_t>(sky / 3 + grain),
                  static_cast<uint8_t>(sky / 2 + grain), static_cast<uint8_t>(sky));
      }
    }
  }
}

fs::path Movie(const std::string& name, const testenc::VideoSettings& video) {
  const fs::path path = cacheFolder / name;
  benchsupport::WriteMovieOnce(path, video, PaintSky);
  return path;
}

fs::path LosslessMovie() {
  testenc::VideoSettings video;
  video.width = 1024;
  video.height = 1024;
  video.frames = 6;
  video.fpsNum = 6;
  video.codec = testenc::VideoCodec::FFV1;
  return Movie("lossless-1024.mkv", video);
}

// 60 seconds of 1920 x 1080 H.264 at `fps`, a keyframe every 250 frames, two B-frames.
testenc::VideoSettings H264At(int fps) {
  testenc::VideoSettings video;
  video.width = 1920;
  video.height = 1080;
  video.frames = 60 * fps;
  video.fpsNum = fps;
  video.codec = testenc::VideoCodec::H264;
  video.keyframeInterval = 250;
  video.bFrames = 2;
  return video;
}

fs::path H264Movie() { return Movie("h264-1080-60s.mp4", H264At(25)); }
fs::path H264BetweenKeyframes() { return Movie("h264-1080p30-60s.mp4", H264At(30)); }

class wndSkybox* FreshWindow() {
  gui::ReleaseWindows();
  class wndSkybox* window = wndSkybox();
  QCoreApplication::processEvents();
  return window;
}

void ProcessFrames(benchmark::State& state, fs::path (*movie)(), bool maximum) {
  const fs::path path = movie();
  class wndSkybox* window = FreshWindow();
  benchsupport::SetAllFilters(*window,
                              maximum);  // before a movie: each change opens and closes the sheet
  window->setMovie(std::make_shared<gui::FolderItem>(path));
  if (!window->CrossPreview) {
    state.SkipWithError("the movie was not processed");
    return;
  }
  for (auto _ : state) window->ProcessFrames();
  state.counters["peak_MB"] = benchsupport::PeakMiB();
}

void DecodeFloor(benchmark::State& state, fs::path (*movie)()) {
  const gui::FolderItem file(movie());
  for (auto _ : state) {
    movie::EditableMovieRef m = movie::OpenEditableMovie(file);
    const double duration = m->Duration();
    // As a run does: the six times are known from the start and decoded ahead.
    std::vector<double> times;
    for (int slot = 0; slot < facerules::kFaceCount; ++slot)
      times.push_back(facerules::SampleTime(0, slot, duration));
    m->DecodeAhead(times);
    benchmark::DoNotOptimize(m->Picture());
    for (int slot = 0; slot < facerules::kFaceCount; ++slot) {
      m->SetPosition(facerules::SampleTime(0, slot, duration));
      gui::PictureRef picture = m->Picture();
      benchmark::DoNotOptimize(picture);
    }
  }
  state.counters["peak_MB"] = benchsupport::PeakMiB();
}

// Switching to "Tiling" with the cross of a 4K movie: the canvas paints the 99.5
// megapixel picture scaled to 480 x 360.
void TilingTabWith4KCross(benchmark::State& state) {
  class wndSkybox* window = FreshWindow();
  window->CrossPreview = gui::NewPicture(4 * 3840, 3 * 2160);
  window->CrossPreview->Image().fill(qRgb(90, 140, 200));
  auto& tabs = window->Control<gui::TabPanel>("TabPanel1");
  auto& canvas = window->Control<gui::Canvas>("cnvCrossPreview");
  for (auto _ : state) {
    tabs.SetValue(1);
    canvas.Refresh(true);
    state.PauseTiming();
    tabs.SetValue(0);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  window->CrossPreview.reset();
  state.counters["peak_MB"] = benchsupport::PeakMiB();
}

void Register() {
  const auto ms = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("ProcessFrames/lossless1024/neutral", ProcessFrames, LosslessMovie,
                               false)
      ->Unit(ms)
      ->Iterations(10);
  benchmark::RegisterBenchmark("ProcessFrames/lossless1024/maximum", ProcessFrames, LosslessMovie,
                               true)
      ->Unit(ms)
      ->Iterations(5);
  benchmark::RegisterBenchmark("DecodeFloor/lossless1024", DecodeFloor, LosslessMovie)
      ->Unit(ms)
      ->Iterations(10);
  benchmark::RegisterBenchmark("ProcessFrames/h264_1080/neutral", ProcessFrames, H264Movie, false)
      ->Unit(ms)
      ->Iterations(5);
  benchmark::RegisterBenchmark("ProcessFrames/h264_1080/maximum", ProcessFrames, H264Movie, true)
      ->Unit(ms)
      ->Iterations(3);
  benchmark::RegisterBenchmark("DecodeFloor/h264_1080", DecodeFloor, H264Movie)
      ->Unit(ms)
      ->Iterations(5);
  benchmark::RegisterBenchmark("ProcessFrames/h264_1080p30_between/neutral", ProcessFrames,
                               H264BetweenKeyframes, false)
      ->Unit(ms)
      ->Iterations(5);
  benchmark::RegisterBenchmark("ProcessFrames/h264_1080p30_between/maximum", ProcessFrames,
                               H264BetweenKeyframes, true)
      ->Unit(ms)
      ->Iterations(3);
  benchmark::RegisterBenchmark("DecodeFloor/h264_1080p30_between", DecodeFloor,
                               H264BetweenKeyframes)
      ->Unit(ms)
      ->Iterations(5);
  benchmark::RegisterBenchmark("TilingTab/cross4K", TilingTabWith4KCross)->Unit(ms)->Iterations(10);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  cacheFolder = fs::absolute(fs::path(argv[0])).parent_path() / "movie-cache";
  const testsupport::ProgramSession program(argv);
  // Written before any timing starts.
  LosslessMovie();
  H264Movie();
  H264BetweenKeyframes();
  Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
