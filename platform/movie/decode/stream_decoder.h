#pragma once
// Private to platform/movie: the one decode loop of the folder. A StreamDecoder reads one
// stream's packets from its file, hands them to the stream's decoder and takes its
// frames, within the bounds that keep a damaged file from hanging us, and stamps every
// frame with its presentation time. The exact-frame decoder, the player's playback
// decoder and the sound decoder all decode through it, so they read, count damage and
// stamp times by one rule.

#include <cstdint>
#include <functional>
#include <limits>

#include "platform/movie/decode/ffmpeg_support.h"

namespace movie::detail {

// Seconds <-> ticks of a time base, one rule for every decoder: a time becomes the whole
// tick it lies in (rounded down), where a time within a millionth of a tick below a
// tick's start counts as that tick (floating-point arithmetic: 0.1 x 3 seconds in a
// millisecond base is tick 300). NaN counts as 0, and times beyond a billion seconds
// either way as that far (no movie is longer; tick arithmetic stays far from overflow).
int64_t SecondsToTicks(double seconds, TimeBase base);
double TicksToSeconds(int64_t ticks, TimeBase base);

// Frames per second assumed when a video stream does not say: a common 25.
constexpr int kFallbackFrameRate = 25;

class StreamDecoder {
 public:
  enum class Result { Frame, End, Failed };
  // Pass to Next: decode every frame.
  static constexpr int64_t kSkipNothing = std::numeric_limits<int64_t>::min();

  // Opens a decoder for stream `index` of `input` with `threads` decoding threads (see
  // OpenDecoder) and makes the demuxer read that stream alone. Throws MovieError.
  StreamDecoder(Input input, int index, int threads);

  const Input& Source() const { return input_; }
  const AVStream& Stream() const { return *stream_; }
  // The decoder, open unless released.
  const AVCodecContext& Codec() const { return *codec_; }
  TimeBase Base() const { return base_; }
  // The stream's first pts: time 0 seconds.
  int64_t Start() const { return start_; }
  // One frame's length in ticks (video): the stream's average frame rate, else its real
  // base rate, else kFallbackFrameRate. At least one tick.
  int64_t FrameTicks() const { return frame_ticks_; }
  // The frame rate that FrameTicks follows, in frames per second.
  double FrameRate() const { return frame_rate_; }

  // Seconds from the stream's start <-> pts.
  int64_t ToPts(double seconds) const { return start_ + SecondsToTicks(seconds, base_); }
  double ToSeconds(int64_t pts) const { return TicksToSeconds(pts - start_, base_); }

  // Moves the demuxer to the keyframe at or before `pts` and empties the decoder (opens
  // it again after Release); a `pts` at or before Start() reads the stream from its
  // first packet. False when the file cannot seek there or the decoder does not open;
  // the decoder is emptied either way. Without an index (see HasIndex) a seek may land
  // after the keyframe it was meant for: the first frame then comes after `pts`.
  bool Seek(int64_t pts);
  // True until the first packet is read: the decoder stands at the stream's start.
  bool Untouched() const { return untouched_; }
  // The file has an index of its own, made when it was written, that lists where the
  // keyframes lie. Program and transport streams have none: their demuxer seeks by
  // searching the file for times and lists only the keyframes those searches met, which
  // promises nothing about the frames between.
  bool HasIndex() const { return !sparse_times_; }

  // The next frame in presentation order into `frame`, its pts set (guessed from the
  // frame before when the file gives none: one frame's length after it; a frame without
  // one that comes before any timed frame after a seek into the middle of a stream
  // without an index cannot be placed and is passed over). Packets shown
  // before `skipBefore` may leave undecoded the frames that no other frame refers to.
  // End: the stream has given all its frames. Failed: the data is too damaged to go on
  // (kMaxDecodeErrors errors, or kMaxPacketsWithoutFrame packets without a frame, in a
  // row).
  Result Next(AVFrame& frame, int64_t skipBefore = kSkipNothing);
  // Lets the decoder go (its threads and frame buffers) until the next Seek, which
  // opens it again. Frames already decoded stay valid.
  void Release();

  // Next gives up (Failed) as soon as `stop` says so; it is asked before each packet.
  void SetInterrupt(std::function<bool()> stop) { interrupt_ = std::move(stop); }
  // The decoder has handed out its last frame.
  bool Ended() const { return decoder_ended_; }
  // Next left a frame undecoded since the last call of ForgetSkips.
  bool SkippedAny() const { return skipped_any_; }
  void ForgetSkips() { skipped_any_ = false; }

 private:
  bool ReadPacket();
  bool Stamp(AVFrame& frame);

  Input input_;
  int index_;
  AVStream* stream_;
  int threads_;
  CodecContextPtr codec_;
  TimeBase base_;
  int64_t start_;
  double frame_rate_ = 0;
  int64_t frame_ticks_ = 1;
  PacketPtr packet_ = NewPacket();
  std::function<bool()> interrupt_;
  int64_t last_pts_;
  int64_t last_ticks_ = 0;  // the length of the frame stamped last
  bool untouched_ = true;
  // Program and transport streams: the file gives times only to some packets (see
  // HasIndex), and the demuxer does not guess the others', since its guesses drift
  // after a seek; Stamp counts them on from the last timed frame instead.
  bool sparse_times_ = false;
  // Since the last seek, frames were read from the stream's first packet on, so a frame
  // without a time before any timed one is the first frame.
  bool from_start_ = true;
  bool input_ended_ = false;
  bool decoder_ended_ = false;
  bool skipped_any_ = false;
};

}  // namespace movie::detail
