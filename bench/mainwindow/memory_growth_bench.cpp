// Resident memory over repeated loads: the same 1920 x 1080 H.264 movie loaded into the
// real main window 50 times in one process (setMovie: the player takes the movie, then a
// processing run), with resident memory read after loads 1, 10, 25 and 50. Memory after
// a load should not depend on how many loads came before.
//
// Needs an X server (xvfb-run). The movie is written once into movie-cache/ beside the
// program and reused.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/bench_movies.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/application.h"
#include "platform/gui/folderitem.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/program_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLoads = 50;
constexpr int kReported[] = {1, 10, 25, 50};

fs::path cacheFolder;

// A gradient sky with a sun that moves and fine grain, so the encoder has real work.
void PaintSky(int index, const testenc::RGBAFrame& frame) {
  const int sunX = (frame.width / 4 + index * 9) % frame.width;
  for (int y = 0; y < frame.height; ++y) {
    const int sky = 255 - y * 200 / frame.height;
    for (int x = 0; x < frame.width; ++x) {
      const int grain = ((x * 7 + y * 13 + index * 5) ^ (x * y)) & 15;
      const int dx = x - sunX, dy = y - frame.height / 3;
      if (dx * dx + dy * dy < 90 * 90) {
        frame.Set(x, y, 255, 240, static_cast<uint8_t>(180 + grain));
      } else {
        frame.Set(x, y, static_cast<uint8_t>(sky / 3 + grain),
                  static_cast<uint8_t>(sky / 2 + grain), static_cast<uint8_t>(sky));
      }
    }
  }
}

// 12 seconds at 25 frames per second, a keyframe every 2 seconds.
fs::path Movie1080() {
  const fs::path path = cacheFolder / "h264-1080-12s.mp4";
  testenc::VideoSettings video;
  video.width = 1920;
  video.height = 1080;
  video.frames = 12 * 25;
  video.fpsNum = 25;
  video.codec = testenc::VideoCodec::H264;
  video.keyframeInterval = 50;
  video.bFrames = 2;
  benchsupport::WriteMovieOnce(path, video, PaintSky);
  return path;
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// Lets the player's frames arrive and the windows repaint, as the event loop would
// between a user's loads.
void Settle() {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void RepeatedLoads(benchmark::State& state) {
  const auto file = std::make_shared<gui::FolderItem>(Movie1080());
  for (auto _ : state) {
    gui::ReleaseWindows();
    class wndSkybox* window = wndSkybox();
    Settle();
    const double before = ResidentMegabytes();
    int reported = 0;
    for (int load = 1; load <= kLoads; ++load) {
      window->setMovie(file);
      if (!window->CrossPreview) {
        state.SkipWithError("the movie was not processed");
        return;
      }
      Settle();
      if (load == kReported[reported]) {
        state.counters["rss_MB_after_" + std::to_string(load)] = ResidentMegabytes();
        ++reported;
      }
    }
    state.counters["rss_MB_before"] = before;
    state.counters["growth_1_to_50_pct"] =
        100.0 * (state.counters["rss_MB_after_50"] / state.counters["rss_MB_after_1"] - 1.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  cacheFolder = fs::absolute(fs::path(argv[0])).parent_path() / "movie-cache";
  const testsupport::ProgramSession program(argv);
  Movie1080();  // written before anything is measured
  benchmark::RegisterBenchmark("MemoryGrowth/h264_1080/50_loads", RepeatedLoads)
      ->Unit(benchmark::kSecond)
      ->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
