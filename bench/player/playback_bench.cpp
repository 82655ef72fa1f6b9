// Plays a 10 s, 1920 x 1080, 30 fps H.264 movie (with an AAC sound track) in a movie
// player on a real window, as the user would, and reports:
//   shown_pct   frames painted on the screen, per cent of the frames that came due
//   dropped     frames passed over because they were late
//   cpu_cores   the process's CPU time divided by the playing time (1 = one core busy)
// The movie is written once into the system's temporary folder and kept there.
//
//   xvfb-run -a ./player_bench [--benchmark_repetitions=3]

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <filesystem>

#include "bench/support/bench_movies.h"
#include "platform/gui/application.h"
#include "platform/gui/folderitem.h"
#include "platform/gui/window.h"
#include "platform/movie/player/movie_player.h"
#include "platform/movie/player/player_controller.h"
#include "platform/movie/player/player_engine.h"
#include "platform/movie/player/player_screen.h"
#include "tests/support/movie_encoder.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kSeconds = 10;

// A picture with detail that moves every frame: a scrolling diagonal gradient, a moving
// block and fine texture, so the encoder spends bits as on real footage.
void PaintFrame(int index, const testenc::RGBAFrame& frame) {
  const int shift = index * 8;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const int texture = ((x * 7 + y * 13 + index * 3) % 17) * 3;
      frame.Set(x, y, static_cast<uint8_t>((x + shift) / 8 + texture),
                static_cast<uint8_t>((y + shift) / 5 + texture),
                static_cast<uint8_t>((x + y) / 12 + index));
    }
  }
  const int left = (index * 23) % (frame.width - 200);
  frame.Fill(left, 400, left + 200, 600, 250, 250, 250);
}

std::filesystem::path BenchMovie() {
  const auto path = std::filesystem::temp_directory_path() / "zenithor-player-bench-1080p30.mp4";
  testenc::VideoSettings video;
  video.width = kWidth;
  video.height = kHeight;
  video.frames = kFps * kSeconds;
  video.fpsNum = kFps;
  video.codec = testenc::VideoCodec::H264;
  video.keyframeInterval = 60;
  video.bFrames = 2;
  video.preset = "veryfast";
  testenc::AudioSettings audio;
  audio.codec = testenc::AudioCodec::AAC;
  benchsupport::WriteMovieOnce(path, video, PaintFrame, audio);
  return path;
}

class HostWindow : public gui::Window {
 public:
  movie::MoviePlayer* player = nullptr;
  void Layout() override {
    ApplyDesignValues({{"Width", 542}, {"Height", 445}, {"Visible", true}});
  }
  void CreateControls() override {
    player = &AddControl<movie::MoviePlayer>("movPlayer");
    player->ApplyDesignValues({{"Left", 99}, {"Top", 53}, {"Width", 344}, {"Height", 360}});
  }
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_Play1080p30(benchmark::State& state) {
  const auto path = BenchMovie();
  for (auto _ : state) {
    auto* window = new HostWindow;
    window->Construct();
    (void)QTest::qWaitForWindowExposed(window->Widget());
    movie::MoviePlayer& player = *window->player;
    player.SetMovie(movie::OpenAsMovie(gui::FolderItem(path)));
    player.Refresh(true);
    QTest::qWait(1000);  // the user looks at the first frame before pressing play
    const uint64_t paintedBefore = player.Screen().FramesPainted();

    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The event loop runs as in the program until the movie stops at its end.
    QEventLoop loop;
    QObject::connect(player.Engine(), &movie::PlaybackEngine::PlayingChanged, &loop,
                     [&](bool playing) {
                       if (!playing) loop.quit();
                     });
    QTimer::singleShot((kSeconds + 20) * 1000, &loop, &QEventLoop::quit);
    QTest::mouseClick(player.Bar().PlayButton(), Qt::LeftButton);
    loop.exec();
    const double seconds = wall.elapsed() / 1000.0;
    const double cpu = CpuSeconds() - cpuBefore;

    const movie::PlaybackStats stats = player.Engine()->Stats();
    const double due = static_cast<double>(stats.presented + stats.dropped);
    const double shown = static_cast<double>(player.Screen().FramesPainted() - paintedBefore);
    state.SetIterationTime(seconds);
    state.counters["due"] = due;
    state.counters["shown"] = shown;
    state.counters["shown_pct"] = due > 0 ? 100.0 * shown / due : 0.0;
    state.counters["dropped"] = static_cast<double>(stats.dropped);
    state.counters["cpu_cores"] = cpu / seconds;
    state.counters["sound_s"] = stats.soundHeard;
    state.counters["play_s"] = seconds;
    state.counters["movie_s"] = player.Engine()->Duration();

    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_Play1080p30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int frameworkArgc = 1;
  gui::InitializeFramework(frameworkArgc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return gui::EndFramework();
}
