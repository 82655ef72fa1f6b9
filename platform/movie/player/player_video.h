#pragma once
// The movie player's decoding thread. It owns the player's video decoder and does all of
// the player's video decoding, off the GUI thread:
// - still requests (a position set by the program or the scrubber, a step of one frame),
//   whose frame it hands to a callback;
// - playback runs, in which it decodes ahead into a FrameQueue for the presenter, with
//   a decoder of its own that converts straight to the screen's size (PlaybackDecoder).
// Every frame leaves it converted and scaled to fit the player's screen, so painting is
// a plain copy.

#include <QImage>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/movie/player/player_frames.h"

namespace movie {

class VideoDecoder;
class PlaybackClock;
class PlaybackDecoder;

class VideoWorker {
 public:
  // Called on the worker's thread with the frame of a still request: the ticket of the
  // latest Show or Step that the frame answers, and whether steps moved it.
  using StillCallback = std::function<void(PlayerFramePtr frame, uint64_t ticket, bool stepped)>;

  // The clock and the queue must outlive the worker.
  VideoWorker(std::unique_ptr<VideoDecoder> decoder, FrameQueue& queue, const PlaybackClock& clock,
              StillCallback onStill);
  // Ends any request or run and joins the thread.
  ~VideoWorker();
  VideoWorker(const VideoWorker&) = delete;
  VideoWorker& operator=(const VideoWorker&) = delete;

  // The movie's frame size as displayed.
  QSize FrameSize() const { return frameSize_; }
  // Frames are scaled to fit `box` (aspect kept); an empty box keeps their own size.
  void SetScreenSize(QSize box);

  // Shows the frame at `seconds`: the last that starts at or before it. Replaces a
  // still request that has not started yet. Returns the request's ticket.
  uint64_t Show(double seconds);
  // Moves one frame forward (direction > 0) or back (direction < 0) from the frame the
  // decoder stands at, or from where a pending Show puts it; steps that have not run
  // yet add up. The first and the last frame stay where they are. Returns the ticket.
  uint64_t Step(int direction);
  // Blocks until no still request is pending or being decoded.
  void WaitForStill();

  // Starts a playback run: pushes the frame at `seconds` and every one after it into
  // the queue, then an end marker. A frame that the clock has already passed when it is
  // decoded is dropped before it is converted.
  void Play(double seconds);
  // Ends the playback run and returns once the worker has left it; the queue is closed
  // so that a waiting push gives up. The caller clears it before the next run.
  void Stop();

  // Frames that playback runs dropped before converting them.
  uint64_t DroppedFrames() const { return dropped_; }

 private:
  // What still request is pending: a position to seek to first (if any), then a number
  // of frames to step (negative: back).
  struct StillRequest {
    std::optional<double> seconds;
    int steps = 0;
    uint64_t ticket = 0;
  };

  void Loop();
  // Returns the time a run from the frame shown would start at; nullopt when none was.
  std::optional<double> RunStill(const StillRequest& request);
  void Prepare(double seconds);
  void OpenPlayback();
  void RunPlayback(double seconds);
  PlayerFramePtr Convert();
  QSize TargetSize();
  bool PlaybackWanted();

  std::unique_ptr<VideoDecoder> decoder_;      // stills: exact frames, accurate colours
  std::unique_ptr<PlaybackDecoder> playback_;  // runs: opened after the first still
  bool playbackFailed_ = false;
  FrameQueue& queue_;
  const PlaybackClock& clock_;
  const StillCallback onStill_;
  QSize frameSize_;
  double frameDuration_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  QSize screen_;
  std::optional<StillRequest> still_;
  uint64_t lastTicket_ = 0;
  bool stillBusy_ = false;
  std::optional<double> playFrom_;
  bool playing_ = false;  // a run is wanted
  bool inRun_ = false;    // the worker is inside a run
  bool quit_ = false;
  std::optional<double> shownFor_;  // the time of the last still shown
  std::optional<double> readyFor_;  // the start time the playback decoder stands at
  std::atomic<uint64_t> dropped_{0};
  std::atomic<bool> preparing_{false};  // Prepare is readying the playback decoder

  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace movie
