#pragma once
// Private to platform/movie: the video stream of an opened file, decoded frame by frame
// with exact seeking. Times here are presentation timestamps (pts) in the stream's own
// time base; VideoDecoder converts seconds.

#include <QImage>
#include <cstdint>
#include <limits>

#include "platform/movie/decode/shared_frames.h"
#include "platform/movie/decode/stream_decoder.h"

namespace movie::detail {

// Targets before every frame and after every frame, for ranges open at one end.
constexpr int64_t kBeforeAll = std::numeric_limits<int64_t>::min();
constexpr int64_t kAfterAll = std::numeric_limits<int64_t>::max();

class VideoStream {
 public:
  // How the stream meets the other decoders of its file: a still decoder (exact frames
  // at chosen times) offers the frame it stands at and takes a frame that another has
  // decoded for the same target; a playback decoder, which goes on frame after frame
  // from where it stands, keeps to its own.
  enum class Sharing { Stills, Own };

  // Opens a decoder with `threads` decoding threads (see OpenDecoder) for stream `index`
  // of `input`. Throws MovieError.
  VideoStream(Input input, int index, Sharing sharing, int threads = kThreadsPerCore);
  ~VideoStream();
  VideoStream(const VideoStream&) = delete;
  VideoStream& operator=(const VideoStream&) = delete;

  const Input& Source() const { return decoder_.Source(); }
  const AVStream& Stream() const { return decoder_.Stream(); }
  const StreamDecoder& Decoder() const { return decoder_; }
  // Which file and stream the frames of a still decoder belong to, for sharing.
  const FrameSource& SharedSource() const { return source_; }
  // Lets the decoder go (see StreamDecoder::Release) and forgets the current frame;
  // the next search opens it again.
  void ReleaseDecoder();
  // See StreamDecoder::SetInterrupt: a search that is cut short finds nothing.
  void SetInterrupt(std::function<bool()> stop) { decoder_.SetInterrupt(std::move(stop)); }

  // Makes the current frame the last one whose pts is at or before `target` (the first
  // frame when all come later, the last when the target is past the end). False when
  // that frame cannot be decoded: the data is damaged, or the file's index promises
  // frames up to the target that its data no longer holds (a file cut short). Then
  // there is no current frame.
  bool SeekTo(int64_t target);
  // Moves on to the next frame in presentation order; false at the end or when decoding
  // fails (the current frame stays).
  bool DecodeNext();

  // The current frame (its pts set), or nil.
  const AVFrame* Current() const { return has_current_ ? current_.get() : nullptr; }
  // The targets that the current frame answers for sure: from `from` to `until` - 1
  // (kBeforeAll / kAfterAll at the ends of the stream). False without a current frame.
  bool CurrentRange(int64_t& from, int64_t& until) const;
  // The picture that came with a current frame taken from another decoder; null when
  // none did.
  const QImage& TakenPicture() const { return taken_picture_; }
  // Offers the current frame again, now with its picture (a still decoder's own frame).
  void OfferPicture(const QImage& picture);
  // Changes whenever the current frame does.
  uint64_t Serial() const { return serial_; }

 private:
  enum class Outcome {
    Found,     // the current frame is the last at or before the target
    AtEnd,     // the stream ended at or before the target: the current frame is its last
    Overshot,  // the first frame comes after the target: it is current
    Broken,    // the data could not be decoded up to the target
    Nothing,   // not a single frame came
  };
  using Decoded = StreamDecoder::Result;

  void MakeCurrent(FramePtr& frame);
  Outcome DecodeForward(int64_t target, bool allow_skip);
  int64_t SkipMargin() const;
  bool MissedBySkipping(int64_t target) const;
  bool Reposition(bool to_start, int64_t pts);
  bool Settle(Outcome outcome, int64_t target, bool allow_skip);
  bool SeekAndDecode(int64_t target, bool allow_skip);
  bool KeyframeBetween(int64_t from, int64_t target) const;
  bool IndexPromisesFrameAfter(int64_t pts, int64_t target) const;
  bool TakeShared(int64_t target);
  void OfferCurrent();
  void Drop();

  StreamDecoder decoder_;
  const Sharing sharing_;
  const FrameSource source_;
  FramePtr decoded_ = NewFrame();    // the frame being decoded
  FramePtr current_ = NewFrame();    // the frame shown
  FramePtr lookahead_ = NewFrame();  // decoded past a target: the next one to show
  bool has_current_ = false;
  bool has_lookahead_ = false;
  bool current_is_first_ = false;  // `current_` is the stream's first frame
  bool current_is_last_ = false;   // `current_` is the stream's last frame
  bool first_after_seek_to_start_ = false;
  // `current_` was taken from another decoder: the demuxer and the decoder stand
  // elsewhere, and the frame answers the targets from taken_from_ to taken_until_ - 1.
  bool taken_ = false;
  int64_t taken_from_ = 0;
  int64_t taken_until_ = 0;
  QImage taken_picture_;
  uint64_t serial_ = 0;
};

}  // namespace movie::detail
