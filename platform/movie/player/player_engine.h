#pragma once
// The movie player's playback engine: one movie's picture and sound, its position, and
// playing it once from the position to the end.
//
// Threads: the engine's methods are called on the GUI thread. Its decoding thread
// (VideoWorker) decodes every frame; its presenter thread hands frames to the screen as
// the clock reaches them, dropping the ones it is too late for; a sound run (SoundRun)
// plays the sound and drives the clock. The GUI thread only paints CurrentFrame when
// FrameChanged arrives (a queued signal).
//
// The engine never starts playing by itself and plays once: at the end it stops there,
// showing the last frame. Destroying it stops everything and joins its threads.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/movie/player/player_clock.h"
#include "platform/movie/player/player_frames.h"
#include "platform/movie/player/player_sound.h"

namespace movie {

class AudioDecoder;
class Movie;
class VideoWorker;

// What the player can do with the movie's sound.
enum class SoundState {
  Audible,  // the movie has sound and an audio device takes it
  NoTrack,  // the movie has no (decodable) sound
  NoDevice  // there is no audio device, or it failed: the movie plays silently
};

// Frames of all playback runs so far.
struct PlaybackStats {
  uint64_t presented = 0;  // handed to the screen
  uint64_t dropped = 0;    // passed over because the clock was past them
  double soundHeard = 0;   // seconds of sound the device played
};

class PlaybackEngine : public QObject {
  Q_OBJECT

 public:
  // Opens the movie's own decoders (separate from any EditableMovie's) and asks for the
  // frame at time 0. A movie whose picture cannot be decoded plays its sound alone.
  explicit PlaybackEngine(const Movie& movie);
  ~PlaybackEngine() override;

  bool HasPicture() const { return video_ != nullptr; }
  // The frames' size as displayed; empty without a picture.
  QSize FrameSize() const { return frameSize_; }
  // The end of the movie in seconds; 0 when the file does not say.
  double Duration() const { return duration_; }

  // Frames are scaled to fit `box`; the current frame is decoded again at the new size.
  void SetScreenSize(QSize box);
  // The frame the screen shows now; nil before the first one is ready.
  PlayerFramePtr CurrentFrame() const;

  // Seconds from the start: while playing the clock's time, otherwise the last position
  // set, stepped to or paused at. Always within 0 and the duration (when known).
  double Position() const;
  // Moves to `seconds` (clamped to the movie) and shows its frame; a playing movie goes
  // on playing from there.
  void SetPosition(double seconds);
  // One frame forward (+1) or back (-1) from the frame shown; pauses first.
  void Step(int direction);
  // Blocks until the frame of the last SetPosition or Step is the current frame.
  void WaitForPicture();

  bool Playing() const { return playing_; }
  // Plays from the position; at the end it starts again from the start.
  void Play();
  // Stops at the time reached and shows the frame of that time.
  void Pause();

  SoundState Sound() const { return sound_; }
  // 0 (silent) to 1 (full), a loudness scale.
  double Volume() const { return volume_; }
  void SetVolume(double volume);
  bool Muted() const { return muted_; }
  void SetMuted(bool muted);

  PlaybackStats Stats() const;

 signals:
  // A new current frame (emitted on the engine's threads).
  void FrameChanged();
  // Playing started or stopped (on the GUI thread).
  void PlayingChanged(bool playing);
  // Sound() changed (on the GUI thread).
  void SoundChanged();
  // Internal: the presenter reached the end of the run with this id.
  void RunReachedEnd(quint64 run);

 private:
  void ShowStill(double seconds);
  void OnStill(PlayerFramePtr frame, uint64_t ticket, bool stepped);
  void OnRunReachedEnd(quint64 run);
  void OnSoundOutcome(SoundRun::Outcome outcome);
  void StartRun();
  void StopRun();
  std::unique_ptr<SoundRun> StartSound(double seconds);
  void SetSound(SoundState state);
  double Clamp(double seconds) const;

  // Presenter thread.
  void PresenterLoop();
  void PresentRun(uint64_t run);
  bool RunCurrent(uint64_t run);
  void WaitFor(uint64_t run, double seconds);
  void Present(PlayerFramePtr frame);
  double EndTime(double lastFrameTime) const;

  const std::filesystem::path path_;
  const double duration_;
  const bool hasTrack_;
  QSize frameSize_;
  double frameDuration_ = 0;
  std::atomic<SoundState> sound_;
  double volume_ = 1.0;
  bool muted_ = false;
  bool playing_ = false;
  bool atEnd_ = false;
  // The first frame is asked for once events are next handled, unless a position or a
  // wait asks first: a program that moves on at once (to another time, or to a frame
  // another decoder of the file is about to decode) then decodes nothing for it.
  bool firstStillPending_ = false;

  PlaybackClock clock_;
  FrameQueue queue_;
  std::unique_ptr<AudioDecoder> audio_;
  QAudioFormat audioFormat_;

  mutable std::mutex mutex_;
  std::condition_variable presenterWake_;
  double position_ = 0;
  uint64_t lastTicket_ = 0;  // the still request whose answer sets the position
  PlayerFramePtr current_;
  uint64_t runId_ = 0;
  bool runActive_ = false;
  bool presenterInRun_ = false;
  bool quit_ = false;
  SoundRun* runSound_ = nullptr;  // the run's sound, owned by soundRun_
  uint64_t presented_ = 0;
  uint64_t droppedByPresenter_ = 0;
  double soundHeard_ = 0;  // of the runs that ended

  // Destroyed first (declared last): they call back into the members above.
  std::unique_ptr<SoundRun> soundRun_;
  std::unique_ptr<VideoWorker> video_;
  std::thread presenter_;
};

}  // namespace movie
