/*
 * Movie time is kept as a base value plus the steady-clock stamp it was taken at, and each mode
 * reads it differently: Held returns the base, Wall adds the elapsed time, and Audio adds elapsed
 * time only up to a cap. Hold, Run and Stop switch modes. ReportAudio steers the base toward the
 * sound's time, and AudioGone falls back to the wall clock. Every public method takes mutex_, and
 * NowLocked expects it held.
 */
#include "platform/movie/player/player_clock.h"

#include <algorithm>
#include <cmath>

namespace movie {

namespace {
double SecondsBetween(PlaybackClock::SteadyClock::time_point from,
                      PlaybackClock::SteadyClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}
}  // namespace

void PlaybackClock::Hold(double seconds) {
  std::lock_guard lock(mutex_);
  mode_ = Mode::Held;
  base_ = seconds;
  audioReported_ = false;
}

void PlaybackClock::Run(bool audioMaster) {
  std::lock_guard lock(mutex_);
  // The time is read before the mode changes, so a held clock resumes from its held value.
  base_ = NowLocked(SteadyClock::now());
  baseStamp_ = SteadyClock::now();
  mode_ = audioMaster ? Mode::Audio : Mode::Wall;
  audioReported_ = false;
}

void PlaybackClock::Stop() {
  std::lock_guard lock(mutex_);
  base_ = NowLocked(SteadyClock::now());
  mode_ = Mode::Held;
}

void PlaybackClock::ReportAudio(double seconds) {
  std::lock_guard lock(mutex_);
  if (mode_ != Mode::Audio) return;
  const auto now = SteadyClock::now();
  if (audioReported_) {
    const double current = base_ + SecondsBetween(baseStamp_, now);
    const double error = seconds - current;
    // Say the clock reads 10.00. A report of 10.05 (error 0.05) moves the base to 10.005, while a
    // report of 10.5 (error 0.5 > 0.2) sets it to 10.5.
    base_ = std::abs(error) > kAudioResync ? seconds : current + error * kAudioCorrection;
  } else {
    base_ = seconds;
    audioReported_ = true;
  }
  baseStamp_ = now;
}

void PlaybackClock::AudioGone() {
  std::lock_guard lock(mutex_);
  if (mode_ != Mode::Audio) return;
  const auto now = SteadyClock::now();
  base_ = NowLocked(now);
  baseStamp_ = now;
  mode_ = Mode::Wall;
}

double PlaybackClock::Now() const {
  std::lock_guard lock(mutex_);
  return NowLocked(SteadyClock::now());
}

bool PlaybackClock::Running() const {
  std::lock_guard lock(mutex_);
  return mode_ != Mode::Held;
}

bool PlaybackClock::AudioMaster() const {
  std::lock_guard lock(mutex_);
  return mode_ == Mode::Audio;
}

double PlaybackClock::NowLocked(SteadyClock::time_point now) const {
  switch (mode_) {
    case Mode::Held:
      return base_;
    case Mode::Wall:
      return base_ + SecondsBetween(baseStamp_, now);
    case Mode::Audio:
      // Until the device has played anything the movie waits at its start time.
      if (!audioReported_) return base_;
      // If the last report came 1 s ago, this still reads base_ + 0.2, so the picture waits.
      return base_ + std::clamp(SecondsBetween(baseStamp_, now), 0.0, kMaxAudioExtrapolation);
  }
  return base_;
}

}  // namespace movie
