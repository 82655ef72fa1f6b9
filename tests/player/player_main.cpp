// The player tests run on the X server that ctest starts for the program, inside the
// framework. Built twice: with a private PulseAudio null sink as the audio device
// (PLAYER_TEST_SOUND 1), and with the sound server named nowhere, so there is no audio
// device at all (PLAYER_TEST_SOUND 0).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/gui/application.h"
#include "tests/player/player_fixture.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  playertest::ScratchFolder home("zenithor-player-home");
  std::unique_ptr<playertest::PulseServer> server;
  if (PLAYER_TEST_SOUND) {
    server = std::make_unique<playertest::PulseServer>(home.Path());
    if (!server->Running()) {
      ADD_FAILURE() << "pulseaudio did not start";
      return 1;
    }
  } else {
    setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + (home / "no-server-here").string()).c_str(), 1);
  }
  // Every argument left would be taken as a file for the application.
  int frameworkArgc = 1;
  gui::InitializeFramework(frameworkArgc, argv);
  int result;
  {
    std::unique_ptr<playertest::SoundDeviceAwake> awake;
    if (PLAYER_TEST_SOUND) awake = std::make_unique<playertest::SoundDeviceAwake>();
    result = RUN_ALL_TESTS();
  }
  gui::EndFramework();
  return result;
}
