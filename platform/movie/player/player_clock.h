#pragma once
// The movie player's playback clock: the time of the movie that the user sees and hears
// now, in seconds from the movie's start. Video frames are shown against it.
//
// While sound plays, the sound output is the master: it reports how far the audio it
// handed to the device has been heard, and the clock follows those reports. The clock
// runs on the wall clock instead when there is no sound, and from the moment the sound
// ends (a sound track shorter than the picture) or the device fails, so that the
// picture goes on at the pace it had.
//
// Thread-safe: the presenter reads it while the sound output writes it.

#include <chrono>
#include <mutex>

namespace movie {

class PlaybackClock {
 public:
  using SteadyClock = std::chrono::steady_clock;

  // How far the clock runs on past the last sound report before it waits for the next:
  // enough to ride out a late report (a busy machine, a device that reports in bursts),
  // while a device that stops consuming stops the picture too instead of letting it run
  // away from the sound.
  static constexpr double kMaxAudioExtrapolation = 0.2;
  // Each report moves the clock this share of the way to the time the sound reports:
  // the clock follows the sound without taking on the jitter of single reports (which
  // arrive every few milliseconds, so an error fades within a few dozen of them).
  static constexpr double kAudioCorrection = 0.1;
  // A report further than this from the clock is a jump of the sound itself (a stall
  // that ended, a device that skipped): the clock takes the sound's time at once.
  static constexpr double kAudioResync = 0.2;

  // Stands still at `seconds`. The master is chosen by the next Run.
  void Hold(double seconds);
  // Starts running from the time it holds. With `audioMaster` the time moves only with
  // the sound output's reports; otherwise on the wall clock.
  void Run(bool audioMaster);
  // Stops at the time it shows now and holds it.
  void Stop();

  // The sound output's report: the sound heard now belongs to movie time `seconds`.
  // Ignored unless the clock runs with the sound as master. The first report sets the
  // clock; later ones steer it (see kAudioCorrection).
  void ReportAudio(double seconds);
  // The sound has ended or failed: from now on the clock runs on the wall clock from the
  // time it shows at this moment.
  void AudioGone();

  double Now() const;
  bool Running() const;
  bool AudioMaster() const;

 private:
  double NowLocked(SteadyClock::time_point now) const;

  mutable std::mutex mutex_;
  enum class Mode { Held, Wall, Audio };
  Mode mode_ = Mode::Held;
  double base_ = 0.0;                  // movie time at baseStamp_
  SteadyClock::time_point baseStamp_;  // when base_ was taken
  bool audioReported_ = false;         // a report has come since Run
};

}  // namespace movie
