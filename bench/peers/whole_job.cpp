// The whole job in one process, as a user does it: the program starts, a movie is loaded
// with every filter at its maximum and the flip box ticked (one processing run), the six
// faces and the cross are saved. compare.sh times it beside the peers' scripts.
//
//   peers_job movies DIR             writes the comparison movies into DIR (kept if there)
//   peers_job job MOVIE OUT [RUNS]   the job; then RUNS - 1 more processing runs
//   peers_job neutral MOVIE [RUNS]   processing runs at neutral settings, nothing saved
//   peers_job frames MOVIE           open the movie and take its six sampled pictures
//
// Each prints "name value" lines: milliseconds in process, peak resident MiB.

#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/bench_movies.h"
#include "bench/support/bench_window.h"
#include "mainwindow/facerules.h"
#include "mainwindow/wndskybox.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/program_session.h"
#include "tests/support/recording_responder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Processor time of the whole process (every thread), in milliseconds.
double ProcessCpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// 60 s of 1080p at 30 fps, a keyframe every 250 frames and B-frames: the six sample
// times fall 0, 50, 100, 150, 200 and 0 frames after a keyframe.
// And six frames of 1024 x 1024, lossless, one per slot.
void WriteMovies(const fs::path& folder) {
  fs::create_directories(folder);
  testenc::VideoSettings h264;
  h264.codec = testenc::VideoCodec::H264;
  h264.width = 1920;
  h264.height = 1080;
  h264.fpsNum = 30;
  h264.frames = 30 * 60;
  h264.keyframeInterval = 250;
  h264.bFrames = 2;
  benchsupport::WriteMovieOnce(folder / "h264-1080p30-60s.mp4", h264,
                               benchsupport::LandscapePainter(h264.width, h264.height));
  benchsupport::WriteLosslessSixFramesOnce(folder / "lossless-1024.mkv");
}

class wndSkybox* ShownWindow(bool maximum) {
  class wndSkybox* window = wndSkybox();
  QCoreApplication::processEvents();
  benchsupport::SetAllFilters(*window, maximum);
  return window;
}

int Job(const fs::path& movie, const fs::path& out, int runs) {
  fs::create_directories(out);
  // The save dialogs are answered with the output folder; a message box is a failed job.
  testsupport::ScopedResponder responder;
  responder->saveFolder = out;
  class wndSkybox* window = ShownWindow(true);
  const auto start = Clock::now();
  window->setMovie(std::make_shared<gui::FolderItem>(movie));
  const double processed = Milliseconds(start);
  const double cpuBeforeSave = ProcessCpuMilliseconds();
  window->btnSave_Action();
  window->btnSaveCross_Action();
  const double job = Milliseconds(start);
  std::printf("process_ms %.1f\nsave_ms %.1f\nsave_cpu_ms %.1f\njob_ms %.1f\npeak_MiB %.1f\n",
              processed, job - processed, ProcessCpuMilliseconds() - cpuBeforeSave, job,
              benchsupport::PeakMiB());
  for (int run = 1; run < runs; ++run) window->ProcessFrames();
  if (runs > 1) std::printf("peak_MiB_after_%d_runs %.1f\n", runs, benchsupport::PeakMiB());
  for (const QString& message : responder->messages) {
    std::fprintf(stderr, "message: %s\n", qPrintable(message));
  }
  return !responder->messages.empty() || !window->CrossPreview ? 1 : 0;
}

int Neutral(const fs::path& movie, int runs) {
  class wndSkybox* window = ShownWindow(false);
  window->setMovie(std::make_shared<gui::FolderItem>(movie));
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    window->ProcessFrames();
    best = std::min(best, Milliseconds(start));
  }
  std::printf("neutral_run_ms %.1f\npeak_MiB %.1f\n", best, benchsupport::PeakMiB());
  return window->CrossPreview ? 0 : 1;
}

int Frames(const fs::path& movie) {
  const gui::FolderItem file(movie);
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    movie::EditableMovieRef m = movie::OpenEditableMovie(file);
    if (!m) return 1;
    // As a processing run does: the six times are known when it starts.
    std::vector<double> times;
    for (int slot = 0; slot < facerules::kFaceCount; ++slot)
      times.push_back(facerules::SampleTime(0, slot, m->Duration()));
    m->DecodeAhead(times);
    if (!m->Picture()) return 1;
    for (int slot = 0; slot < facerules::kFaceCount; ++slot) {
      m->SetPosition(facerules::SampleTime(0, slot, m->Duration()));
      if (!m->Picture()) return 1;
    }
    best = std::min(best, Milliseconds(start));
  }
  std::printf("six_frames_ms %.1f\npeak_MiB %.1f\n", best, benchsupport::PeakMiB());
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: peers_job movies DIR | job MOVIE OUT [RUNS] | neutral MOVIE [RUNS] |"
               " frames MOVIE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "movies") {
    WriteMovies(argv[2]);
    return 0;
  }
  if (command == "frames") return Frames(argv[2]);
  if (command != "job" && command != "neutral") return Usage();
  const testsupport::ProgramSession program(argv);
  int result;
  if (command == "job") {
    if (argc < 4) return Usage();
    result = Job(argv[2], argv[3], argc > 4 ? std::stoi(argv[4]) : 1);
  } else {
    result = Neutral(argv[2], argc > 3 ? std::stoi(argv[3]) : 5);
  }
  return result;
}
