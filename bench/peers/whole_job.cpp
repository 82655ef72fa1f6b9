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
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/imagetypes.h"
#include "app/menubar1.h"
#include "app/movietypes.h"
#include "app/startup.h"
#include "dialogs/wndabout.h"
#include "mainwindow/facerules.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/movie_encoder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A wide landscape (sky, ridges, a textured ground) that the camera pans across, so
// frames differ by real motion and texture as in filmed footage.
class Landscape {
 public:
  Landscape(int width, int height)
      : width_(width * 3), height_(height), pixels_(static_cast<size_t>(width_) * height * 4) {
    uint32_t noise = 12345;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const double u = static_cast<double>(x) / width_ * 2 * M_PI;
        const double ridge =
            height_ * (0.45 + 0.06 * std::sin(3 * u) + 0.03 * std::sin(11 * u + 1));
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

void WriteOnce(const fs::path& path, const testenc::VideoSettings& video) {
  if (fs::exists(path) && fs::file_size(path) > 0) return;
  const Landscape landscape(video.width, video.height);
  const fs::path partial = path.parent_path() / ("partial-" + path.filename().string());
  testenc::WriteMovie(partial, video, [&](int index, const testenc::RGBAFrame& frame) {
    landscape.Paint(index, frame);
  });
  fs::rename(partial, path);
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
  WriteOnce(folder / "h264-1080p30-60s.mp4", h264);
  testenc::VideoSettings lossless;
  lossless.codec = testenc::VideoCodec::FFV1;
  lossless.width = 1024;
  lossless.height = 1024;
  lossless.fpsNum = 6;
  lossless.frames = 6;
  WriteOnce(folder / "lossless-1024.mkv", lossless);
}

// Answers the save dialogs with the output folder; a message box is a failed job.
class JobResponder : public gui::DialogResponder {
 public:
  explicit JobResponder(fs::path out) : out_(std::move(out)) {}
  void MsgBox(const QString& text) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    failed = true;
  }
  gui::FolderItemRef OpenDialog(const QString&, const QString&, const QString&) override {
    return nullptr;
  }
  gui::FolderItemRef SelectFolder() override { return std::make_shared<gui::FolderItem>(out_); }
  gui::FolderItemRef GetSaveFolderItem(const QString&, const QString& proposed) override {
    return std::make_shared<gui::FolderItem>(out_ / proposed.toStdString());
  }
  bool failed = false;

 private:
  fs::path out_;
};

class wndSkybox* ShownWindow(bool maximum) {
  class wndSkybox* window = wndSkybox();
  QCoreApplication::processEvents();
  window->Control<gui::Slider>("sldBlur").SetValue(maximum ? 64 : 0);
  window->Control<gui::Slider>("sldSaturation").SetValue(maximum ? 200 : 100);
  window->Control<gui::Slider>("sldBloomIntensity").SetValue(maximum ? 100 : 0);
  window->Control<gui::Slider>("sldBloomRadius").SetValue(maximum ? 64 : 0);
  window->Control<gui::CheckBox>("chkFlip").SetValue(maximum);
  return window;
}

int Job(const fs::path& movie, const fs::path& out, int runs) {
  fs::create_directories(out);
  auto owned = std::make_unique<JobResponder>(out);
  JobResponder& responder = *owned;
  gui::SetResponder(std::move(owned));
  class wndSkybox* window = ShownWindow(true);
  const auto start = Clock::now();
  window->setMovie(std::make_shared<gui::FolderItem>(movie));
  const double processed = Milliseconds(start);
  window->btnSave_Action();
  window->btnSaveCross_Action();
  const double job = Milliseconds(start);
  std::printf("process_ms %.1f\nsave_ms %.1f\njob_ms %.1f\npeak_MiB %.1f\n", processed,
              job - processed, job, PeakMiB());
  for (int run = 1; run < runs; ++run) window->ProcessFrames();
  if (runs > 1) std::printf("peak_MiB_after_%d_runs %.1f\n", runs, PeakMiB());
  return responder.failed || !window->CrossPreview ? 1 : 0;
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
  std::printf("neutral_run_ms %.1f\npeak_MiB %.1f\n", best, PeakMiB());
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
  std::printf("six_frames_ms %.1f\npeak_MiB %.1f\n", best, PeakMiB());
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
  int programArgc = 1;
  gui::InitializeFramework(programArgc, argv);
  _InitFileTypes();
  _NewAppInstance();
  _ApplicationAddMenuHandlers();
  int result;
  if (command == "job") {
    if (argc < 4) return Usage();
    result = Job(argv[2], argv[3], argc > 4 ? std::stoi(argv[4]) : 1);
  } else {
    result = Neutral(argv[2], argc > 3 ? std::stoi(argv[3]) : 5);
  }
  ReleaseAboutBoxPictures();
  gui::ReleaseWindows();
  MenuBar1::_implicitInstance.reset();
  MovieTypes::pQuicktimeFile.reset();
  MovieTypes::pAnyFile.reset();
  ImageTypes::pPng.reset();
  gui::SetResponder(nullptr);
  gui::EndFramework();
  return result;
}
