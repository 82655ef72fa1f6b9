/*
 * Provides the shared setup for the player tests: FFV1 movies whose frames are told apart by
 * colour, a real window that holds a MoviePlayer laid out with the program's design values, a way
 * to read the shown frame from a grab of the screen, and a sound setup. Before the test framework
 * starts, a static initializer either spawns a private PulseAudio server with a null sink or
 * points PULSE_SERVER at a socket nobody serves. Once the framework runs, a global test
 * environment keeps a SoundDeviceAwake stream open for the whole run, but only in the sound build.
 */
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
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/gui/folderitem.h"
#include "platform/movie/player/player_screen.h"
#include "tests/support/gui_test_main.h"

// posix_spawnp gets this environment, so the server inherits the XDG_RUNTIME_DIR, HOME and
// PULSE_SERVER values set just before it.
extern char** environ;

namespace playertest {

std::filesystem::path WriteNumberedMovie(const ScratchFolder& dir, const std::string& name,
                                         int frames, int fps, bool withSound, int firstColour) {
  testenc::VideoSettings video;
  video.frames = frames;
  video.fpsNum = fps;
  video.codec = testenc::VideoCodec::FFV1;
  std::optional<testenc::AudioSettings> audio;
  if (withSound) audio = testenc::AudioSettings{};
  const auto path = dir / name;
  testenc::WriteMovie(path, video, testsupport::SolidFrames(firstColour), audio);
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

// player stays null until CreateControls fills it in, so it is read from the host only after
// Construct.
PlayerWindow::PlayerWindow() {
  auto* host = new HostWindow;
  host->Construct();
  window_ = host;
  player_ = host->player;
  // Tests grab the screen to read frames, so the window must be exposed before any test uses it.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window_->Widget()));
}

PlayerWindow::~PlayerWindow() {
  window_->Close();
  // Runs the deletions that closing posted, so this window's objects are gone before the next test
  // builds its own.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

int ShownFrame(movie::MoviePlayer& player) {
  movie::PlayerScreen& screen = player.Screen();
  const QImage shot = screen.grab().toImage();
  // The centre pixel lies inside the picture even when a portrait frame leaves black bars at the
  // sides.
  return FrameOfColour(shot.pixelColor(shot.width() / 2, shot.height() / 2));
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
  // Truncates to whole milliseconds, so 10 seconds becomes 10000.
  return QTest::qWaitFor(done, static_cast<int>(seconds * 1000));
}

PulseServer::PulseServer(const std::filesystem::path& folder) {
  // The same socket path goes into PULSE_SERVER for clients and into the protocol module for the
  // server, so both meet there. With -n no default configuration is loaded, and only the two -L
  // modules run.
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
  // argv points into the strings of args, so args must outlive the spawn call.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, "pulseaudio", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  // On failure pid_ stays -1, so Running() returns false and the initializer below throws.
  if (failed) return;
  pid_ = pid;
  // The server is ready once its socket exists.
  QElapsedTimer waited;
  waited.start();
  while (!std::filesystem::exists(socket) && waited.elapsed() < 10000) QThread::msleep(20);
}

PulseServer::~PulseServer() {
  if (pid_ <= 0) return;
  // waitpid reaps the child after SIGTERM, so no zombie is left.
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

SoundDeviceAwake::SoundDeviceAwake() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  // In the build without a sound server there is no default device, so no stream is made and no
  // wait happens.
  if (device.isNull()) return;
  QAudioFormat format;
  format.setSampleRate(48000);
  format.setChannelCount(2);
  format.setSampleFormat(QAudioFormat::Int16);
  sink_ = std::make_unique<QAudioSink>(device, format);
  // 48000 Hz × 2 channels × 2 bytes × 0.02 s = 3840 bytes.
  sink_->setBufferSize(3840);  // 20 ms: the latency the sink then keeps to
  if (QIODevice* io = sink_->start()) {
    const QByteArray silence(3840, '\0');
    io->write(silence);
  }
  // 2200 ms outlasts the null sink's two-second sleep block with some margin.
  QTest::qWait(2200);
}

SoundDeviceAwake::~SoundDeviceAwake() = default;

namespace {

// Built twice: with a private PulseAudio null sink as the audio device (PLAYER_TEST_SOUND
// 1), and with the sound server named nowhere, so there is no audio device at all
// (PLAYER_TEST_SOUND 0). The process connects to the server named when the framework
// starts.
std::optional<ScratchFolder> soundHome;
std::unique_ptr<PulseServer> soundServer;

[[maybe_unused]] const bool kSoundServerGiven = testsupport::BeforeFramework([] {
  soundHome.emplace("zenithor-player-home");
  if (PLAYER_TEST_SOUND) {
    soundServer = std::make_unique<PulseServer>(soundHome->Path());
    if (!soundServer->Running()) throw std::runtime_error("pulseaudio did not start");
  } else {
    setenv("XDG_RUNTIME_DIR", soundHome->Path().c_str(), 1);
    // A socket in the private folder that no server opens, so Qt finds no audio device.
    setenv("PULSE_SERVER", ("unix:" + (*soundHome / "no-server-here").string()).c_str(), 1);
  }
  return [] {
    // The server is reset first, so it is stopped while its socket folder still exists.
    soundServer.reset();
    soundHome.reset();
  };
});

// Keeps the sound device awake while the tests run.
class SoundDeviceAwakeDuringTests : public testing::Environment {
 public:
  void SetUp() override {
    if (PLAYER_TEST_SOUND) awake_ = std::make_unique<SoundDeviceAwake>();
  }
  void TearDown() override { awake_.reset(); }

 private:
  std::unique_ptr<SoundDeviceAwake> awake_;
};

[[maybe_unused]] testing::Environment* const kSoundDeviceAwake =
    testing::AddGlobalTestEnvironment(new SoundDeviceAwakeDuringTests);

}  // namespace

}  // namespace playertest
