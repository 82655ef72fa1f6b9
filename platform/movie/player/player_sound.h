#pragma once
// The movie player's sound: one playback run of a movie's sound track through Qt
// Multimedia's audio output (QAudioSink), on a thread of its own (running a Qt event loop
// for the sink) so that a busy GUI thread never starves the device.
//
// The run opens the sink at once but writes nothing until Begin, so the picture and the
// sound start together. From then on it keeps the device's buffer full and reports to
// the clock how far the sound has been heard (the clock's master). When the track ends,
// or the device fails, it hands the clock over to the wall clock.

#include <QAudioDevice>
#include <QAudioFormat>
#include <atomic>
#include <functional>
#include <thread>

namespace movie {

class AudioDecoder;
class PlaybackClock;

class SoundRun {
 public:
  enum class Outcome {
    Playing,   // still running (or not begun)
    Finished,  // the whole track from the start time was played
    Failed,    // the device could not be opened or failed while playing
  };

  // Plays `decoder` (already positioned at `startSeconds`, producing `format`) on
  // `device`. The decoder and the clock must outlive the run; nothing else may use the
  // decoder meanwhile. `onOutcome` is called once, on the run's thread, when the run
  // finishes or fails. The thread starts at once.
  SoundRun(const QAudioDevice& device, const QAudioFormat& format, AudioDecoder& decoder,
           PlaybackClock& clock, double startSeconds, double volume,
           std::function<void(Outcome)> onOutcome);
  // Stops the sound at once and joins the thread.
  ~SoundRun();
  SoundRun(const SoundRun&) = delete;
  SoundRun& operator=(const SoundRun&) = delete;

  // Starts writing sound; the clock should be running with the sound as master.
  void Begin() { begun_ = true; }
  // 0 (silent) to 1 (full), applied to the sound written from now on.
  void SetVolume(double volume) { volume_ = volume; }
  Outcome Result() const { return outcome_; }
  // Seconds of sound the device has played so far in this run.
  double Heard() const { return heard_; }

 private:
  void Run();
  void Finish(Outcome outcome);

  const QAudioDevice device_;
  const QAudioFormat format_;
  AudioDecoder& decoder_;
  PlaybackClock& clock_;
  const double startSeconds_;
  const std::function<void(Outcome)> onOutcome_;
  std::atomic<bool> begun_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<double> volume_;
  std::atomic<Outcome> outcome_{Outcome::Playing};
  std::atomic<double> heard_{0.0};
  std::thread thread_;  // last: started once the members above exist
};

// The format the player asks of the decoder for `device`: the device's preferred rate,
// mono or stereo, 16-bit samples.
QAudioFormat SoundFormatFor(const QAudioDevice& device);

}  // namespace movie
