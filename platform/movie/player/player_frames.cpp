/*
 * Fits frames into a screen box, and queues frames between the decoding thread and the presenter.
 * FrameQueue guards a deque with one mutex and one condition variable that every change signals,
 * so the pusher waiting for room and the reader waiting for a frame both wake on Pop, Close and
 * Clear.
 */
#include "platform/movie/player/player_frames.h"

#include <algorithm>
#include <cmath>

namespace movie {

QSize FitInto(QSize picture, QSize box) {
  // A 1920 x 1080 picture in a 400 x 400 box scales by 400/1920 to 400 x 225.
  if (picture.isEmpty() || box.isEmpty()) return QSize(1, 1);
  const double scale = std::min(static_cast<double>(box.width()) / picture.width(),
                                static_cast<double>(box.height()) / picture.height());
  return QSize(
      std::clamp(static_cast<int>(std::lround(picture.width() * scale)), 1, box.width()),
      std::clamp(static_cast<int>(std::lround(picture.height() * scale)), 1, box.height()));
}

QRect LetterboxRect(QSize picture, const QRect& box) {
  const QSize size = FitInto(picture, box.size());
  return QRect(box.left() + (box.width() - size.width()) / 2,
               box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
}

bool FrameQueue::Push(PlayerFramePtr frame) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return closed_ || frames_.size() < kCapacity; });
  if (closed_) return false;
  frames_.push_back(std::move(frame));
  changed_.notify_all();
  return true;
}

std::pair<PlayerFramePtr, PlayerFramePtr> FrameQueue::Front(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return closed_ || !frames_.empty(); });
  // Times out and closed both give an empty pair.
  if (closed_ || frames_.empty()) return {};
  return {frames_[0], frames_.size() > 1 ? frames_[1] : nullptr};
}

void FrameQueue::Pop() {
  std::lock_guard lock(mutex_);
  if (!frames_.empty()) frames_.pop_front();
  changed_.notify_all();
}

void FrameQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void FrameQueue::Clear() {
  std::lock_guard lock(mutex_);
  frames_.clear();
  // Reopens a closed queue: after Close, Push refuses until Clear.
  closed_ = false;
  changed_.notify_all();
}

std::size_t FrameQueue::Size() const {
  std::lock_guard lock(mutex_);
  return frames_.size();
}

}  // namespace movie
