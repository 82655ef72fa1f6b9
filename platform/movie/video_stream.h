#pragma once
// Private to platform/movie: the video stream of an opened file, decoded frame by frame
// with exact seeking. Times here are presentation timestamps (pts) in the stream's own
// time base; VideoDecoder converts seconds.

#include <cstdint>

#include "platform/movie/ffmpeg_support.h"

namespace movie::detail {

class VideoStream {
 public:
  // Opens a decoder (FFmpeg's threads on) for stream `index` of `input` and sets the
  // demuxer to read that stream alone. Throws MovieError.
  VideoStream(Input input, int index);

  const Input& Source() const { return input_; }
  const AVStream& Stream() const { return *stream_; }
  // The stream's first pts; time 0 seconds.
  int64_t Start() const { return start_; }
  // Ticks of the time base in `seconds`, rounded down.
  int64_t Ticks(double seconds) const;

  // Makes the current frame the last one whose pts is at or before `target` (the first
  // frame when all come later, the last when the target is past the end). False when no
  // frame could be decoded.
  bool SeekTo(int64_t target);
  // Moves on to the next frame in presentation order; false at the end or when decoding
  // fails (the current frame stays).
  bool DecodeNext();

  // The current frame (its pts set), or nil.
  const AVFrame* Current() const { return has_current_ ? current_.get() : nullptr; }
  // Changes whenever the current frame does.
  uint64_t Serial() const { return serial_; }

 private:
  enum class Decoded { Frame, End, Failed };
  enum class Outcome { Found, Overshot, Nothing };

  bool ReadPacket();
  void Stamp(AVFrame& frame);
  Decoded DecodeOne(int64_t skip_before);
  void MakeCurrent(FramePtr& frame);
  Outcome DecodeForward(int64_t target, bool allow_skip);
  bool MissedBySkipping(int64_t target) const;
  bool Reposition(bool to_start, int64_t pts);
  bool SeekAndDecode(int64_t target, bool allow_skip);
  bool KeyframeBetween(int64_t from, int64_t target) const;

  Input input_;
  int index_;
  AVStream* stream_;
  CodecContextPtr codec_;
  int64_t start_;
  int64_t frame_ticks_;  // one frame's duration, to stamp frames the file leaves unstamped
  PacketPtr packet_ = NewPacket();
  FramePtr decoded_ = NewFrame();    // the frame being decoded
  FramePtr current_ = NewFrame();    // the frame shown
  FramePtr lookahead_ = NewFrame();  // decoded past a target: the next one to show
  bool has_current_ = false;
  bool has_lookahead_ = false;
  bool current_is_first_ = false;    // `current_` is the stream's first frame
  bool first_after_seek_to_start_ = false;
  bool untouched_ = true;            // nothing read since opening: at the start already
  bool input_ended_ = false;
  bool decoder_ended_ = false;
  bool skipped_any_ = false;
  int64_t last_pts_;
  uint64_t serial_ = 0;
};

}  // namespace movie::detail
