#include "platform/movie/player/player_sound.h"

#include <QAudioSink>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/movie/decode/decoder.h"
#include "platform/movie/player/player_clock.h"

namespace movie {

namespace {
// How often the device's buffer is topped up and the clock told the time. Well inside
// the device's buffer (about 100 ms on PulseAudio), fine enough for the clock.
constexpr std::chrono::milliseconds kFeedInterval{10};
// The device counts what it played in whole microseconds: the last report of a track
// can fall short of its length by that much.
constexpr double kHeardTolerance = 1e-5;
// After the last sample is written, how much longer than the sound still queued the run
// waits for the device to report it heard, before it calls the track played anyway
// (a device whose report stalls must not hold the picture's end).
constexpr double kEndGraceSeconds = 1.0;
}  // namespace

QAudioFormat SoundFormatFor(const QAudioDevice& device) {
  const QAudioFormat preferred = device.preferredFormat();
  QAudioFormat format;
  format.setSampleRate(preferred.sampleRate() > 0 ? preferred.sampleRate() : 48000);
  format.setChannelCount(std::clamp(preferred.channelCount(), 1, 2));
  format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

SoundRun::SoundRun(const QAudioDevice& device, const QAudioFormat& format, AudioDecoder& decoder,
                   PlaybackClock& clock, double startSeconds, double volume,
                   std::function<void(Outcome)> onOutcome)
    : device_(device),
      format_(format),
      decoder_(decoder),
      clock_(clock),
      startSeconds_(startSeconds),
      onOutcome_(std::move(onOutcome)),
      volume_(volume),
      thread_([this] { Run(); }) {}

SoundRun::~SoundRun() {
  // The feed sees this within one interval and leaves the event loop.
  stopping_ = true;
  thread_.join();
}

void SoundRun::Finish(Outcome outcome) {
  Outcome expected = Outcome::Playing;
  if (!outcome_.compare_exchange_strong(expected, outcome)) return;
  // The clock reads the outcome after it starts running, so setting it first lets the
  // clock never wait on a run that is already over.
  clock_.AudioGone();
  if (onOutcome_) onOutcome_(outcome);
}

void SoundRun::Run() {
  if (stopping_) return;
  // Qt adopts this thread; made first, the loop gives the thread the event dispatcher that
  // the sink's timers and notifications need.
  QEventLoop loop;
  QAudioSink sink(device_, format_);
  QIODevice* io = sink.start();
  if (io == nullptr || sink.error() != QAudio::NoError) {
    Finish(Outcome::Failed);
    return;
  }

  const int bytesPerFrame = format_.bytesPerFrame();
  const double framesPerSecond = format_.sampleRate();
  std::vector<char> buffer;
  std::size_t pendingFrom = 0;  // bytes of buffer not yet taken by the device
  int64_t framesWritten = 0;
  bool trackEnded = false;
  auto endStamp = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> firstWrite;
  double appliedVolume = -1;

  QTimer feed;
  feed.setTimerType(Qt::PreciseTimer);
  QObject::connect(&feed, &QTimer::timeout, [&] {
    if (stopping_) {
      loop.quit();
      return;
    }
    if (!begun_ || outcome_ != Outcome::Playing) return;
    if (sink.error() == QAudio::OpenError || sink.error() == QAudio::FatalError ||
        sink.error() == QAudio::IOError) {
      Finish(Outcome::Failed);
      return;
    }
    if (volume_ != appliedVolume) {
      appliedVolume = volume_;
      // The slider is a loudness scale; the sink multiplies samples linearly.
      sink.setVolume(QAudio::convertVolume(appliedVolume, QAudio::LogarithmicVolumeScale,
                                           QAudio::LinearVolumeScale));
    }

    if (pendingFrom == buffer.size() && !trackEnded) {
      const int room = static_cast<int>(sink.bytesFree() / bytesPerFrame);
      if (room > 0) {
        buffer.resize(static_cast<std::size_t>(room) * bytesPerFrame);
        const int got = decoder_.Read(buffer.data(), room);
        buffer.resize(static_cast<std::size_t>(std::max(got, 0)) * bytesPerFrame);
        pendingFrom = 0;
        if (got < room) {
          trackEnded = true;
          endStamp = std::chrono::steady_clock::now();
        }
      }
    }
    if (pendingFrom < buffer.size()) {
      const qint64 taken =
          io->write(buffer.data() + pendingFrom, static_cast<qint64>(buffer.size() - pendingFrom));
      if (taken > 0) {
        pendingFrom += static_cast<std::size_t>(taken);
        framesWritten += taken / bytesPerFrame;
        if (!firstWrite) firstWrite = std::chrono::steady_clock::now();
      }
    }

    // What the device reports as processed is what has been heard: it takes off the
    // device's own latency and never goes back. Until the device has measured that
    // latency it counts what it took into its buffer as heard, a jump of a whole buffer
    // at the start; no more can have been heard than has passed since the first write.
    const double written = framesWritten / framesPerSecond;
    const double sinceFirstWrite =
        firstWrite
            ? std::chrono::duration<double>(std::chrono::steady_clock::now() - *firstWrite).count()
            : 0.0;
    const double heard = std::min({sink.processedUSecs() / 1e6, written, sinceFirstWrite});
    heard_ = heard;
    clock_.ReportAudio(startSeconds_ + heard);
    if (trackEnded && pendingFrom == buffer.size()) {
      const double waited =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - endStamp).count();
      if (heard >= written - kHeardTolerance || waited > written - heard + kEndGraceSeconds) {
        Finish(Outcome::Finished);
      }
    }
  });
  feed.start(kFeedInterval);
  loop.exec();
  feed.stop();
  sink.stop();
}

}  // namespace movie
