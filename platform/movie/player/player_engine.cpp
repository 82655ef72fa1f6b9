#include "platform/movie/player/player_engine.h"

#include <QMediaDevices>
#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "platform/movie/player/player_video.h"

namespace movie {

namespace {
std::unique_ptr<VideoDecoder> OpenPicture(const Movie& movie) {
  if (!movie.HasVideo()) return nullptr;
  try {
    std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(movie.Path());
    // A frame too large to take (0 x 0) is no picture either.
    if (decoder->Width() <= 0) return nullptr;
    return decoder;
  } catch (const MovieError&) {
    // The movie plays its sound alone, as a movie without a picture does.
    return nullptr;
  }
}
}  // namespace

PlaybackEngine::PlaybackEngine(const Movie& movie)
    : path_(movie.Path()),
      duration_(movie.Duration()),
      hasTrack_(movie.HasAudio()),
      sound_(SoundState::NoTrack) {
  if (hasTrack_) {
    sound_ =
        QMediaDevices::defaultAudioOutput().isNull() ? SoundState::NoDevice : SoundState::Audible;
  }
  connect(this, &PlaybackEngine::RunReachedEnd, this, &PlaybackEngine::OnRunReachedEnd,
          Qt::QueuedConnection);

  if (std::unique_ptr<VideoDecoder> decoder = OpenPicture(movie)) {
    frameSize_ = QSize(decoder->Width(), decoder->Height());
    frameDuration_ = 1.0 / decoder->FrameRate();
    video_ =
        std::make_unique<VideoWorker>(std::move(decoder), queue_, clock_,
                                      [this](PlayerFramePtr frame, uint64_t ticket, bool stepped) {
                                        OnStill(std::move(frame), ticket, stepped);
                                      });
    firstStillPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (firstStillPending_) ShowStill(0);
        },
        Qt::QueuedConnection);
  }
  presenter_ = std::thread([this] { PresenterLoop(); });
}

PlaybackEngine::~PlaybackEngine() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    runActive_ = false;
  }
  presenterWake_.notify_all();
  queue_.Close();
  presenter_.join();
  soundRun_.reset();
  video_.reset();
}

void PlaybackEngine::SetScreenSize(QSize box) {
  if (!video_) return;
  video_->SetScreenSize(box);
  // A first frame still to come is made at the new size anyway.
  if (!playing_ && !firstStillPending_) ShowStill(Position());
}

PlayerFramePtr PlaybackEngine::CurrentFrame() const {
  std::lock_guard lock(mutex_);
  return current_;
}

double PlaybackEngine::Clamp(double seconds) const {
  const double end = duration_ > 0 ? duration_ : std::numeric_limits<double>::max();
  return std::clamp(seconds, 0.0, end);
}

double PlaybackEngine::Position() const {
  if (playing_) return Clamp(clock_.Now());
  std::lock_guard lock(mutex_);
  return position_;
}

void PlaybackEngine::SetPosition(double seconds) {
  const bool wasPlaying = playing_;
  if (wasPlaying) StopRun();
  {
    std::lock_guard lock(mutex_);
    position_ = Clamp(seconds);
  }
  atEnd_ = false;
  ShowStill(Clamp(seconds));
  if (wasPlaying) StartRun();
}

void PlaybackEngine::Step(int direction) {
  if (!video_ || direction == 0) return;
  Pause();
  atEnd_ = false;
  firstStillPending_ = false;  // a step from no frame starts at the first
  std::lock_guard lock(mutex_);
  lastTicket_ = video_->Step(direction);
}

void PlaybackEngine::ShowStill(double seconds) {
  if (!video_) return;
  firstStillPending_ = false;
  // Under the lock, so that the worker's answer cannot arrive before its ticket is known.
  std::lock_guard lock(mutex_);
  lastTicket_ = video_->Show(seconds);
}

void PlaybackEngine::WaitForPicture() {
  if (firstStillPending_) ShowStill(0);
  if (video_) video_->WaitForStill();
}

void PlaybackEngine::OnStill(PlayerFramePtr frame, uint64_t ticket, bool stepped) {
  {
    std::lock_guard lock(mutex_);
    // A step lands on a frame: its time becomes the position. A position set by the
    // program stays as it was set; the frame shown is the one at that time.
    if (stepped && ticket == lastTicket_) position_ = Clamp(frame->time);
    current_ = std::move(frame);
  }
  emit FrameChanged();
}

void PlaybackEngine::Play() {
  if (playing_) return;
  if (atEnd_ || (duration_ > 0 && Position() >= duration_)) {
    std::lock_guard lock(mutex_);
    position_ = 0;
  }
  atEnd_ = false;
  firstStillPending_ = false;  // the run shows its first frame
  StartRun();
  emit PlayingChanged(true);
}

void PlaybackEngine::Pause() {
  if (!playing_) return;
  StopRun();
  // The picture settles on the exact frame of the time reached, and steps go from there.
  ShowStill(Position());
  emit PlayingChanged(false);
}

void PlaybackEngine::StartRun() {
  const double from = Position();
  queue_.Clear();
  clock_.Hold(from);
  soundRun_ = StartSound(from);
  if (video_) video_->Play(from);
  {
    std::lock_guard lock(mutex_);
    runSound_ = soundRun_.get();
    ++runId_;
    runActive_ = true;
  }
  playing_ = true;
  presenterWake_.notify_all();
}

void PlaybackEngine::StopRun() {
  {
    std::unique_lock lock(mutex_);
    runActive_ = false;
    ++runId_;
    presenterWake_.notify_all();
    queue_.Close();
    presenterWake_.wait(lock, [&] { return !presenterInRun_; });
  }
  if (video_) video_->Stop();
  queue_.Clear();
  const double reached = Clamp(clock_.Now());
  clock_.Hold(reached);
  {
    std::lock_guard lock(mutex_);
    position_ = reached;
    runSound_ = nullptr;
    if (soundRun_) soundHeard_ += soundRun_->Heard();
  }
  soundRun_.reset();
  playing_ = false;
}

std::unique_ptr<SoundRun> PlaybackEngine::StartSound(double seconds) {
  if (!hasTrack_) return nullptr;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    SetSound(SoundState::NoDevice);
    return nullptr;
  }
  const QAudioFormat format = SoundFormatFor(device);
  if (!audio_ || format != audioFormat_) {
    try {
      audio_ = AudioDecoder::Open(path_, format.sampleRate(), format.channelCount(),
                                  SampleFormat::Int16);
      audioFormat_ = format;
    } catch (const MovieError&) {
      audio_.reset();
      SetSound(SoundState::NoTrack);
      return nullptr;
    }
  }
  if (!audio_->SeekTo(seconds)) return nullptr;
  SetSound(SoundState::Audible);
  return std::make_unique<SoundRun>(device, format, *audio_, clock_, seconds,
                                    muted_ ? 0.0 : volume_,
                                    [this](SoundRun::Outcome outcome) { OnSoundOutcome(outcome); });
}

void PlaybackEngine::OnSoundOutcome(SoundRun::Outcome outcome) {
  if (outcome != SoundRun::Outcome::Failed) return;
  // Called on the sound's thread; the state is atomic, the signal reaches the GUI queued.
  QMetaObject::invokeMethod(
      this, [this] { SetSound(SoundState::NoDevice); }, Qt::QueuedConnection);
}

void PlaybackEngine::SetSound(SoundState state) {
  if (sound_ == state) return;
  sound_ = state;
  emit SoundChanged();
}

void PlaybackEngine::SetVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
  if (soundRun_) soundRun_->SetVolume(muted_ ? 0.0 : volume_);
}

void PlaybackEngine::SetMuted(bool muted) {
  muted_ = muted;
  if (soundRun_) soundRun_->SetVolume(muted_ ? 0.0 : volume_);
}

PlaybackStats PlaybackEngine::Stats() const {
  std::lock_guard lock(mutex_);
  return PlaybackStats{presented_, droppedByPresenter_ + (video_ ? video_->DroppedFrames() : 0),
                       soundHeard_ + (soundRun_ ? soundRun_->Heard() : 0.0)};
}

void PlaybackEngine::OnRunReachedEnd(quint64 run) {
  {
    std::lock_guard lock(mutex_);
    if (run != runId_ || !runActive_) return;
  }
  StopRun();
  {
    std::lock_guard lock(mutex_);
    position_ = duration_ > 0 ? duration_ : position_;
  }
  atEnd_ = true;
  // The run may have dropped the last frames; the picture ends on the last one.
  ShowStill(Position());
  emit PlayingChanged(false);
}

}  // namespace movie
