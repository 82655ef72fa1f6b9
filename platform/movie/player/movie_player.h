#pragma once
// The movie player control: shows a movie within its frame, aspect kept and letterboxed,
// over a controller bar (play/pause, step back and forward one frame, a position
// scrubber with the time, a speaker with mute and volume).
//
// It never starts playing by itself, and when the user plays it, it plays once from the
// position to the end and stops there (no looping, no back-and-forth play). Sound goes
// through the default audio device in step with the picture; without a device, or for
// a movie without sound, the movie plays silently and the speaker says so.
//
// Decoding runs on the player's own threads; the GUI thread only paints. Hiding the
// control (a tab change) pauses nothing and keeps everything: shown again, it shows the
// frame of the moment. A new movie stops the old one first (its threads joined, its
// sound stopped).
//
// Design values, besides the common ones: Border (a frame line around it), Controller
// (0: no bar; any other value: the bar), HasStep (the step buttons), Speaker (the
// speaker button), PlayerType, AutoPlay, Looping, Palindrome, AutoResize. The player
// has one kind, does not resize to its movie and always plays as described above, so
// the last five are kept as given and read back, but change nothing.

#include <memory>

#include "platform/gui/control.h"
#include "platform/movie/decode/movie.h"

namespace movie {

class PlaybackEngine;
class PlayerController;
class PlayerScreen;

class MoviePlayer : public gui::Control {
 public:
  MoviePlayer();
  ~MoviePlayer() override;

  // The movie shown; nil for none. Setting one stops the movie before it and shows the
  // first frame of the new one, paused at position 0; nil empties the player.
  MovieRef Movie() const { return movie_; }
  void SetMovie(MovieRef movie);

  // Seconds from the movie's start, within 0 and its duration. Setting it shows the frame
  // at that time: the last that starts at or before it, as an EditableMovie gives it. A
  // playing movie goes on playing from there.
  double Position() const;
  void SetPosition(double seconds);

  // Repaints at once, with the frame of the position set last already decoded.
  void Refresh(bool eraseBackground = true) override;

  bool Border() const { return border_; }
  bool Speaker() const { return speaker_; }
  bool HasStep() const { return hasStep_; }
  int Controller() const { return controller_; }
  int PlayerType() const { return DesignValue(QStringLiteral("PlayerType")).toInt(); }
  bool AutoPlay() const { return DesignValue(QStringLiteral("AutoPlay")).toBool(); }
  bool Looping() const { return DesignValue(QStringLiteral("Looping")).toBool(); }
  bool Palindrome() const { return DesignValue(QStringLiteral("Palindrome")).toBool(); }
  bool AutoResize() const { return DesignValue(QStringLiteral("AutoResize")).toBool(); }

  // Its parts and its engine (nil without a movie), for tests and measurements.
  PlayerScreen& Screen() const;
  PlayerController& Bar() const;
  PlaybackEngine* Engine() const { return engine_.get(); }

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;

 private:
  class Panel;
  Panel& ThePanel() const;
  void ApplyLook();

  MovieRef movie_;
  std::unique_ptr<PlaybackEngine> engine_;
  bool border_ = true;
  bool speaker_ = true;
  bool hasStep_ = true;
  int controller_ = 2;
};

}  // namespace movie
