#include "tests/player/player_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMediaDevices>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/gui/folderitem.h"
#include "platform/movie/player/player_screen.h"

extern char** environ;

namespace playertest {

TempDir::TempDir(const std::string& prefix) {
  std::random_device seed;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / (prefix + std::to_string(seed()));
    if (std::filesystem::create_directory(candidate)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

QColor FrameColour(int frame) {
  // Odd multipliers make each channel a permutation of 0..255, so colours never repeat.
  return QColor((frame * 53 + 7) & 0xFF, (frame * 97 + 40) & 0xFF, (frame * 151 + 90) & 0xFF);
}

int FrameOfColour(QColor colour) {
  for (int frame = 0; frame < 256; ++frame) {
    if (FrameColour(frame) == colour) return frame;
  }
  return -1;
}

std::filesystem::path WriteNumberedMovie(const TempDir& dir, const std::string& name, int frames,
                                         int fps, bool withSound, int firstColour) {
  testenc::VideoSettings video;
  video.frames = frames;
  video.fpsNum = fps;
  video.codec = testenc::VideoCodec::FFV1;
  std::optional<testenc::AudioSettings> audio;
  if (withSound) audio = testenc::AudioSettings{};
  const auto path = dir / name;
  testenc::WriteMovie(
      path, video,
      [firstColour](int index, const testenc::RGBAFrame& frame) {
        const QColor c = FrameColour(firstColour + index);
        frame.Fill(0, 0, frame.width, frame.height, static_cast<uint8_t>(c.red()),
                   static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
      },
      audio);
  return path;
}

movie::MovieRef OpenMovie(const std::filesystem::path& path) {
  return movie::OpenAsMovie(gui::FolderItem(path));
}

namespace {
// The window and the player as the main window has them (the player's own place).
class HostWindow : public gui::Window {
 public:
  movie::MoviePlayer* player = nullptr;

  void Layout() override {
    ApplyDesignValues(
        {{"Width", 542}, {"Height", 445}, {"Title", "Player test"}, {"Visible", true}});
  }
  void CreateControls() override {
    player = &AddControl<movie::MoviePlayer>("movPlayer");
    player->ApplyDesignValues({{"Left", 99},
                               {"Top", 53},
                               {"Width", 344},
                               {"Height", 360},
                               {"Visible", true},
                               {"Border", true},
                               {"Speaker", true},
                               {"HasStep", true},
                               {"PlayerType", 0},
                               {"Controller", 2},
                               {"AutoPlay", false},
                               {"Looping", false},
                               {"Palindrome", false},
                               {"AutoResize", false}});
  }
};
}  // namespace

PlayerWindow::PlayerWindow() {
  auto* host = new HostWindow;
  host->Construct();
  window_ = host;
  player_ = host->player;
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window_->Widget()));
}

PlayerWindow::~PlayerWindow() {
  window_->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

int ShownFrame(movie::MoviePlayer& player) {
  movie::PlayerScreen& screen = player.Screen();
  const QImage shot = screen.grab().toImage();
  return FrameOfColour(shot.pixelColor(shot.width() / 2, shot.height() / 2));
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
  return QTest::qWaitFor(done, static_cast<int>(seconds * 1000));
}

PulseServer::PulseServer(const std::filesystem::path& folder) {
  const std::string socket = (folder / "native").string();
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  setenv("HOME", folder.c_str(), 1);
  setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
  // The server quits by itself once no client has been connected for a while, so one
  // left behind by a test that crashed does not outlive it for long.
  std::vector<std::string> args = {"pulseaudio", "--daemonize=no",   "-n", "--exit-idle-time=10",
                                   "-L",         "module-null-sink", "-L", protocol};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, "pulseaudio", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (failed) return;
  pid_ = pid;
  // The server is ready once its socket exists.
  QElapsedTimer waited;
  waited.start();
  while (!std::filesystem::exists(socket) && waited.elapsed() < 10000) QThread::msleep(20);
}

PulseServer::~PulseServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

SoundDeviceAwake::SoundDeviceAwake() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return;
  QAudioFormat format;
  format.setSampleRate(48000);
  format.setChannelCount(2);
  format.setSampleFormat(QAudioFormat::Int16);
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->setBufferSize(3840);  // 20 ms: the latency the sink then keeps to
  if (QIODevice* io = sink_->start()) {
    const QByteArray silence(3840, '\0');
    io->write(silence);
  }
  QTest::qWait(2200);
}

SoundDeviceAwake::~SoundDeviceAwake() = default;

}  // namespace playertest
