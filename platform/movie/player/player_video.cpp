#include "platform/movie/player/player_video.h"

#include <QImage>
#include <chrono>
#include <vector>

#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/playback_decoder.h"
#include "platform/movie/player/player_clock.h"

namespace movie {

namespace {
// A step back asks for the frame shown just before the current one starts. The
// decoder takes a frame whose start lies within 1 ms after the asked time, so the time
// must lie more than that before the current frame's start; 2 ms does, and stays
// inside the previous frame at any frame rate below 500 per second.
constexpr double kStepBackMargin = 0.002;
// How long the worker waits without requests before it readies the playback decoder
// at the frame shown: long enough that a series of stills (the six samples of a run)
// does not set it off between them. A request that comes meanwhile cuts it short.
constexpr auto kIdleBeforePreparing = std::chrono::milliseconds(1000);
}  // namespace

VideoWorker::VideoWorker(std::unique_ptr<VideoDecoder> decoder, FrameQueue& queue,
                         const PlaybackClock& clock, StillCallback onStill)
    : decoder_(std::move(decoder)),
      queue_(queue),
      clock_(clock),
      onStill_(std::move(onStill)),
      frameSize_(decoder_->Width(), decoder_->Height()),
      frameDuration_(1.0 / decoder_->FrameRate()),
      thread_([this] { Loop(); }) {}

VideoWorker::~VideoWorker() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    playing_ = false;
  }
  queue_.Close();
  wake_.notify_all();
  thread_.join();
}

void VideoWorker::SetScreenSize(QSize box) {
  std::lock_guard lock(mutex_);
  screen_ = box;
}

uint64_t VideoWorker::Show(double seconds) {
  uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    ticket = ++lastTicket_;
    still_ = StillRequest{seconds, 0, ticket};
  }
  wake_.notify_all();
  return ticket;
}

uint64_t VideoWorker::Step(int direction) {
  uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    ticket = ++lastTicket_;
    StillRequest request = still_.value_or(StillRequest{});
    request.steps += direction > 0 ? 1 : -1;
    request.ticket = ticket;
    still_ = request;
  }
  wake_.notify_all();
  return ticket;
}

void VideoWorker::WaitForStill() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return !still_ && !stillBusy_; });
}

void VideoWorker::Play(double seconds) {
  {
    std::lock_guard lock(mutex_);
    playFrom_ = seconds;
    playing_ = true;
  }
  wake_.notify_all();
}

void VideoWorker::Stop() {
  std::unique_lock lock(mutex_);
  playing_ = false;
  playFrom_.reset();
  queue_.Close();
  wake_.notify_all();
  idle_.wait(lock, [&] { return !inRun_; });
}

bool VideoWorker::PlaybackWanted() {
  std::lock_guard lock(mutex_);
  return playing_ && !quit_;
}

QSize VideoWorker::TargetSize() {
  std::lock_guard lock(mutex_);
  if (screen_.isEmpty()) return frameSize_;
  return FitInto(frameSize_, screen_);
}

void VideoWorker::Loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    const auto wanted = [&] { return quit_ || still_ || playFrom_; };
    // Once the requests have stopped for a moment, the playback decoder gets ready at
    // the frame shown, so that pressing play shows movement at once.
    if (!wake_.wait_for(lock, kIdleBeforePreparing, wanted)) {
      if (readyFor_ != shownFor_ && shownFor_) {
        const double at = *shownFor_;
        lock.unlock();
        Prepare(at);
        lock.lock();
      }
      wake_.wait(lock, wanted);
    }
    if (quit_) break;
    if (still_) {
      const StillRequest request = *still_;
      still_.reset();
      stillBusy_ = true;
      lock.unlock();
      const std::optional<double> shown = RunStill(request);
      lock.lock();
      if (shown) shownFor_ = shown;
      stillBusy_ = false;
      idle_.notify_all();
    } else if (playFrom_) {
      const double from = *playFrom_;
      playFrom_.reset();
      inRun_ = true;
      lock.unlock();
      RunPlayback(from);
      lock.lock();
      inRun_ = false;
      idle_.notify_all();
    }
  }
  idle_.notify_all();
}

void VideoWorker::Prepare(double seconds) {
  if (!playback_) OpenPlayback();
  preparing_ = true;
  const bool ready = playback_ && playback_->Start(seconds);
  preparing_ = false;
  std::lock_guard lock(mutex_);
  readyFor_ = ready ? std::optional<double>(seconds) : std::nullopt;
}

std::optional<double> VideoWorker::RunStill(const StillRequest& request) {
  // A still moves the position: what the playback decoder readied is stale, and its
  // buffers go until it is readied again.
  if (playback_) {
    {
      std::lock_guard lock(mutex_);
      readyFor_.reset();
    }
    playback_->Release();
  }
  if (request.seconds && !decoder_->SeekTo(*request.seconds)) return std::nullopt;
  if (!decoder_->HasFrame() && !decoder_->SeekTo(0)) return std::nullopt;
  for (int step = 0; step < request.steps; ++step) {
    // At the last frame DecodeNext fails and keeps it: a step forward stops there.
    if (!decoder_->DecodeNext()) break;
  }
  for (int step = 0; step > request.steps; --step) {
    // Before the first frame the decoder gives the first frame: a step back stops there.
    if (!decoder_->SeekTo(decoder_->FrameTime() - kStepBackMargin)) return std::nullopt;
  }
  if (PlayerFramePtr frame = Convert()) {
    onStill_(std::move(frame), request.ticket, request.steps != 0);
  }
  // The time a run from here starts at: the one asked for, or the frame's own after
  // steps (the engine's position either way).
  return request.steps != 0 || !request.seconds ? decoder_->FrameTime() : *request.seconds;
}

void VideoWorker::OpenPlayback() {
  if (playbackFailed_) return;
  try {
    // Readying gives way to any request: a still, a run, the end.
    playback_ = std::make_unique<PlaybackDecoder>(decoder_->Path(), decoder_->Rotation(), [this] {
      if (!preparing_) return false;
      std::lock_guard lock(mutex_);
      return quit_ || still_.has_value() || playFrom_.has_value();
    });
  } catch (const MovieError&) {
    // VideoDecoder opened the same file, so this does not happen short of the file
    // changing under us; runs then end where they start.
    playbackFailed_ = true;
  }
}

void VideoWorker::RunPlayback(double seconds) {
  if (!playback_) OpenPlayback();
  bool ready;
  {
    std::lock_guard lock(mutex_);
    ready = readyFor_ == seconds;
    readyFor_.reset();  // the run moves the decoder on
  }
  if (!playback_ || (!ready && !playback_->Start(seconds))) {
    queue_.Push(std::make_shared<PlayerFrame>(PlayerFrame{QImage(), seconds, true}));
    return;
  }
  bool first = true;
  while (PlaybackWanted()) {
    const double time = playback_->FrameTime();
    // The first frame of a run is always shown: it is what the run starts from.
    const bool late = !first && clock_.Running() && time + frameDuration_ <= clock_.Now();
    if (late) {
      ++dropped_;
    } else {
      QImage picture = playback_->Picture(TargetSize());
      if (!picture.isNull() && !queue_.Push(std::make_shared<PlayerFrame>(
                                   PlayerFrame{std::move(picture), time, false}))) {
        return;
      }
    }
    first = false;
    if (!playback_->Next()) {
      queue_.Push(std::make_shared<PlayerFrame>(PlayerFrame{QImage(), time, true}));
      return;
    }
  }
}

PlayerFramePtr VideoWorker::Convert() {
  if (decoder_->Width() <= 0 || decoder_->Height() <= 0) return nullptr;
  // A frame that another decoder of the file took first (a processing run's sample)
  // comes with its picture, which is then not converted again.
  QImage full = decoder_->FrameImage();
  if (full.isNull()) return nullptr;
  const QSize target = TargetSize();
  QImage shown = target == full.size()
                     ? std::move(full)
                     : full.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return std::make_shared<PlayerFrame>(PlayerFrame{std::move(shown), decoder_->FrameTime(), false});
}

}  // namespace movie
