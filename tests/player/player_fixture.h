#pragma once
// What the movie player tests share: frame-numbered test movies, a real window holding
// the player as the program builds it, a private PulseAudio null sink, and waiting on
// the event loop. Scratch folders and frame colours come from tests/support.

#include <sys/types.h>

#include <QAudioSink>
#include <QColor>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/window.h"
#include "platform/movie/decode/movie.h"
#include "platform/movie/player/movie_player.h"
#include "tests/support/frame_colours.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/scratch_folder.h"

namespace playertest {

using testsupport::FrameColour;
using testsupport::FrameOfColour;
using testsupport::ScratchFolder;

// A lossless movie of `frames` solid frames at `fps`, 64 x 48, frame i painted in
// FrameColour(firstColour + i); with a 440 Hz sound track as long as the picture when
// `withSound`.
std::filesystem::path WriteNumberedMovie(const ScratchFolder& dir, const std::string& name,
                                         int frames, int fps, bool withSound, int firstColour = 0);
movie::MovieRef OpenMovie(const std::filesystem::path& path);

// A window holding one player, with the program's design values for it (344 x 360,
// border, speaker and step buttons), shown on the screen. Closes itself when destroyed.
class PlayerWindow {
 public:
  PlayerWindow();
  ~PlayerWindow();
  movie::MoviePlayer& Player() const { return *player_; }

 private:
  gui::Window* window_;
  movie::MoviePlayer* player_;
};

// The frame the player's screen shows now, read from a real paint of the screen at its
// centre; -1 when the colour there is no frame's.
int ShownFrame(movie::MoviePlayer& player);

// Runs the event loop until `done` or `seconds` pass; returns `done()`.
bool WaitFor(const std::function<bool()>& done, double seconds);

// A PulseAudio server with a null sink in a private folder, for the process's sound.
// Start before the framework: the process connects to the server named then.
class PulseServer {
 public:
  explicit PulseServer(const std::filesystem::path& folder);
  ~PulseServer();
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// Keeps a quiet, low-latency stream on the default device while it lives. A null sink
// that has no stream sleeps in blocks of two seconds and lets the first stream that
// comes wait out the block; with this stream there, every later stream starts at once.
// Waits for the block to pass when made. Make it after the framework, end it before.
class SoundDeviceAwake {
 public:
  SoundDeviceAwake();
  ~SoundDeviceAwake();

 private:
  std::unique_ptr<QAudioSink> sink_;
};

}  // namespace playertest
