#include "platform/movie/player_video.h"

#include <QImage>
#include <chrono>
#include <vector>

#include "platform/movie/decoder.h"
#include "platform/movie/player_clock.h"

namespace movie {

namespace {
// A step back asks for the frame shown just before the current one starts. The
// decoder takes a frame whose start lies within 1 ms after the asked time, so the time
// must lie more than that before the current frame's start; 2 ms does, and stays
// inside the previous frame at any frame rate below 500 per second.
constexpr double kStepBackMargin = 0.002;
// Assumed frame length when the file gives no frame rate: a common 25 per second.
constexpr double kFallbackFrameDuration = 1.0 / 25.0;
}  // namespace

VideoWorker::VideoWorker(std::unique_ptr<VideoDecoder> decoder, FrameQueue& queue,
                         const PlaybackClock& clock, StillCallback onStill)
    : decoder_(std::move(decoder)),
      queue_(queue),
      clock_(clock),
      onStill_(std::move(onStill)),
      frameSize_(decoder_->Width(), decoder_->Height()),
      frameDuration_(decoder_->FrameRate() > 0 ? 1.0 / decoder_->FrameRate()
                                               : kFallbackFrameDuration),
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
    wake_.wait(lock, [&] { return quit_ || still_ || playFrom_; });
    if (quit_) break;
    if (still_) {
      const StillRequest request = *still_;
      still_.reset();
      stillBusy_ = true;
      lock.unlock();
      RunStill(request);
      lock.lock();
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

void VideoWorker::RunStill(const StillRequest& request) {
  if (request.seconds && !decoder_->SeekTo(*request.seconds)) return;
  if (!decoder_->HasFrame() && !decoder_->SeekTo(0)) return;
  for (int step = 0; step < request.steps; ++step) {
    // At the last frame DecodeNext fails and keeps it: a step forward stops there.
    if (!decoder_->DecodeNext()) break;
  }
  for (int step = 0; step > request.steps; --step) {
    // Before the first frame the decoder gives the first frame: a step back stops there.
    if (!decoder_->SeekTo(decoder_->FrameTime() - kStepBackMargin)) return;
  }
  if (PlayerFramePtr frame = Convert()) {
    onStill_(std::move(frame), request.ticket, request.steps != 0);
  }
}

void VideoWorker::RunPlayback(double seconds) {
  if (!decoder_->SeekTo(seconds) || !decoder_->HasFrame()) {
    queue_.Push(std::make_shared<PlayerFrame>(PlayerFrame{QImage(), seconds, true}));
    return;
  }
  bool first = true;
  while (PlaybackWanted()) {
    const double time = decoder_->FrameTime();
    // The first frame of a run is always shown: it is what the run starts from.
    const bool late = !first && clock_.Running() && time + frameDuration_ <= clock_.Now();
    if (late) {
      ++dropped_;
    } else if (PlayerFramePtr frame = Convert()) {
      if (!queue_.Push(std::move(frame))) return;
    }
    first = false;
    if (!decoder_->DecodeNext()) {
      queue_.Push(std::make_shared<PlayerFrame>(PlayerFrame{QImage(), time, true}));
      return;
    }
  }
}

PlayerFramePtr VideoWorker::Convert() {
  const int width = decoder_->Width();
  const int height = decoder_->Height();
  if (width <= 0 || height <= 0) return nullptr;
  // The full-size frame is kept between frames: a new one per frame would cost a large
  // allocation each time, only to be scaled down and thrown away.
  if (full_.size() != QSize(width, height)) full_ = QImage(width, height, QImage::Format_RGBX8888);
  if (full_.isNull() || !decoder_->FrameToRGBA(full_.bits(), full_.bytesPerLine())) return nullptr;
  const QSize target = TargetSize();
  QImage shown = target == full_.size()
                     ? full_.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     : full_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return std::make_shared<PlayerFrame>(PlayerFrame{std::move(shown), decoder_->FrameTime(), false});
}

}  // namespace movie
