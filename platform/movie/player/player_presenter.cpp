// The engine's presenter thread: it takes the frames of a playback run from the queue
// as the clock reaches them, hands each to the screen, passes over the ones it is too
// late for, and tells the GUI thread when the run has reached the end.

#include <algorithm>
#include <chrono>

#include "platform/movie/player/player_engine.h"
#include "platform/movie/player/player_video.h"

namespace movie {

namespace {
// How long the presenter sleeps at most before it looks at the clock again: short
// enough to follow a clock that jumps (the sound's reports), long enough to cost nothing.
constexpr auto kPresenterTick = std::chrono::milliseconds(10);
constexpr double kPresenterTickSeconds = std::chrono::duration<double>(kPresenterTick).count();
}  // namespace

void PlaybackEngine::PresenterLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    presenterWake_.wait(lock, [&] { return quit_ || runActive_; });
    if (quit_) break;
    const uint64_t run = runId_;
    presenterInRun_ = true;
    lock.unlock();
    PresentRun(run);
    lock.lock();
    presenterInRun_ = false;
    presenterWake_.notify_all();
    // Wait for the next run rather than re-entering this one.
    presenterWake_.wait(lock, [&] { return quit_ || runId_ != run; });
  }
  presenterInRun_ = false;
  presenterWake_.notify_all();
}

bool PlaybackEngine::RunCurrent(uint64_t run) {
  std::lock_guard lock(mutex_);
  return runActive_ && runId_ == run && !quit_;
}

void PlaybackEngine::WaitFor(uint64_t run, double seconds) {
  std::unique_lock lock(mutex_);
  presenterWake_.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)),
                          [&] { return !(runActive_ && runId_ == run && !quit_); });
}

double PlaybackEngine::EndTime(double lastFrameTime) const {
  return duration_ > 0 ? duration_ : lastFrameTime + frameDuration_;
}

void PlaybackEngine::Present(PlayerFramePtr frame) {
  {
    std::lock_guard lock(mutex_);
    current_ = std::move(frame);
    ++presented_;
  }
  emit FrameChanged();
}

void PlaybackEngine::PresentRun(uint64_t run) {
  SoundRun* sound;
  {
    std::lock_guard lock(mutex_);
    sound = runSound_;
  }
  // The clock and the sound start once the first frame is on the screen, so that
  // neither runs ahead while the decoder seeks.
  auto startClock = [&] {
    clock_.Run(sound != nullptr);
    if (sound != nullptr) {
      sound->Begin();
      if (sound->Result() != SoundRun::Outcome::Playing) clock_.AudioGone();
    }
  };
  auto soundDone = [&] {
    return sound == nullptr || sound->Result() != SoundRun::Outcome::Playing;
  };

  double endTime = EndTime(0);
  bool started = !video_;
  if (!video_) startClock();
  bool videoEnded = !video_;
  while (RunCurrent(run)) {
    if (videoEnded) {
      const double left = endTime - clock_.Now();
      if (left <= 0 && soundDone()) {
        emit RunReachedEnd(run);
        return;
      }
      WaitFor(run, std::clamp(left, 0.0, kPresenterTickSeconds));
      continue;
    }
    auto [frame, next] = queue_.Front(kPresenterTick);
    if (!frame) continue;
    if (frame->end) {
      queue_.Pop();
      endTime = EndTime(frame->time);
      videoEnded = true;
      if (!started) {
        startClock();
        started = true;
      }
      continue;
    }
    if (!started) {
      Present(frame);
      queue_.Pop();
      startClock();
      started = true;
      continue;
    }
    const double now = clock_.Now();
    if (now < frame->time) {
      WaitFor(run, std::min(frame->time - now, kPresenterTickSeconds));
      continue;
    }
    if (next && !next->end && next->time <= now) {
      // Its successor is due already: showing this one would only make the picture lag.
      std::lock_guard lock(mutex_);
      ++droppedByPresenter_;
    } else {
      Present(frame);
    }
    queue_.Pop();
  }
}

}  // namespace movie
