#pragma once
// The movie player's controller bar, from left to right: play/pause, step back and step
// forward one frame, the position scrubber, the current time, and the speaker (a click
// mutes and unmutes; its arrow opens the volume slider). Without a movie every part is
// disabled. The speaker shows, by icon and tooltip, when the movie plays silently: no
// sound track, or no audio device.

#include <QWidget>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

namespace movie {

class PlaybackEngine;
class PlayerScrubber;

class PlayerController : public QWidget {
 public:
  explicit PlayerController(QWidget* parent = nullptr);

  // The engine it drives; nil disables the bar.
  void SetEngine(PlaybackEngine* engine);
  // Shows or hides the step buttons and the speaker (design values HasStep, Speaker).
  void SetStepButtonsShown(bool shown);
  void SetSpeakerShown(bool shown);
  // Brings every part up to date with the engine now (the bar also follows it by itself,
  // through the event loop).
  void Sync();

  // The parts, for tests and for keyboard focus.
  QToolButton* PlayButton() const { return play_; }
  QToolButton* StepBackButton() const { return stepBack_; }
  QToolButton* StepForwardButton() const { return stepForward_; }
  QSlider* Scrubber() const;
  QLabel* TimeLabel() const { return time_; }
  QToolButton* SpeakerButton() const { return speaker_; }
  QSlider* VolumeSlider() const { return volume_; }

 private:
  void SyncPlaying();
  void SyncPosition();
  void SyncSound();
  void PlayOrPause();
  void ScrubTo(int milliseconds);
  void ScrubStarted();
  void ScrubEnded();

  PlaybackEngine* engine_ = nullptr;
  QToolButton* play_;
  QToolButton* stepBack_;
  QToolButton* stepForward_;
  PlayerScrubber* scrubber_;
  QLabel* time_;
  QToolButton* speaker_;
  QSlider* volume_;
  QTimer* ticker_;  // follows the position while playing
  bool resumeAfterScrub_ = false;
};

// "m:ss.cc" (hours added when there are any): the time in the controller bar.
QString FormatPlayerTime(double seconds);

}  // namespace movie
