#pragma once
// Frames on their way from the movie player's decoding thread to its screen, and the
// bounded queue between the two.

#include <QImage>
#include <QRect>
#include <QSize>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace movie {

// The largest size of `picture`'s aspect that fits into `box` (at least 1 x 1).
QSize FitInto(QSize picture, QSize box);
// Where a picture of that aspect shows within `box`: fitted and centred, leaving bars
// on two sides (letterbox or pillarbox).
QRect LetterboxRect(QSize picture, const QRect& box);

// One decoded frame, already scaled for the player's screen.
struct PlayerFrame {
  QImage image;      // opaque (RGB32 or ARGB32_Premultiplied); null for the end marker
  double time = 0;   // presentation time, seconds from the stream's start
  bool end = false;  // no frame: the stream has ended after the frames before it
};
using PlayerFramePtr = std::shared_ptr<const PlayerFrame>;

// A bounded first-in, first-out queue of frames for one playback run. The decoding
// thread pushes (and waits while it is full); the presenter looks at the first two and
// pops. Close wakes every waiter and makes Push refuse; Clear empties and reopens it for
// the next run.
class FrameQueue {
 public:
  // A few frames ahead keep the presenter fed across a slow frame (a keyframe, a busy
  // machine) without holding much memory: frames are screen-sized.
  static constexpr std::size_t kCapacity = 6;

  // Waits for room; false when the queue was closed meanwhile (the frame is dropped).
  bool Push(PlayerFramePtr frame);
  // The first frame and, when already queued, the one after it. Waits up to `timeout`
  // for a first frame; nullptr when none came or the queue is closed.
  std::pair<PlayerFramePtr, PlayerFramePtr> Front(std::chrono::milliseconds timeout);
  // Removes the first frame (if any).
  void Pop();

  void Close();
  void Clear();
  std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<PlayerFramePtr> frames_;
  bool closed_ = false;
};

}  // namespace movie
