#include "platform/movie/video_stream.h"

#include <algorithm>
#include <cmath>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace movie::detail {

namespace {

// When a seek lands on a keyframe shown after the target (indexes may count decode
// times, or be coarse), seek again this much earlier, doubling each time, and after
// kMaxSeekBackoffs tries start from the beginning of the stream.
constexpr double kSeekBackoff = 1.0;
constexpr int kMaxSeekBackoffs = 4;
// Frames no later frame refers to are not decoded while they lie this far or further
// before the target; everything nearer is decoded, so the frame found is exact.
constexpr double kSkipMargin = 0.5;
// Without an index that tells where the next keyframe is, a target up to this far
// ahead of the current frame is reached by decoding on instead of seeking.
constexpr double kDecodeOnWindow = 2.0;

}  // namespace

VideoStream::VideoStream(Input input, int index)
    : input_(std::move(input)),
      index_(index),
      stream_(input_.format->streams[index]),
      codec_(OpenDecoder(input_, index, true)),
      start_(StreamStart(stream_)),
      last_pts_(AV_NOPTS_VALUE) {
  if (stream_->time_base.num <= 0 || stream_->time_base.den <= 0)
    Fail("Opening movie", input_.path, "invalid time base");
  AVFormatContext* format = input_.format.get();
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (static_cast<int>(i) != index_) format->streams[i]->discard = AVDISCARD_ALL;
  }
  const AVRational rate = stream_->avg_frame_rate.num > 0 ? stream_->avg_frame_rate
                                                          : stream_->r_frame_rate;
  frame_ticks_ = rate.num > 0 && rate.den > 0 ? std::max<int64_t>(1, Ticks(av_q2d(av_inv_q(rate))))
                                              : 1;
}

int64_t VideoStream::Ticks(double seconds) const {
  return static_cast<int64_t>(std::floor(seconds * stream_->time_base.den / stream_->time_base.num));
}

bool VideoStream::ReadPacket() {
  untouched_ = false;
  for (;;) {
    av_packet_unref(packet_.get());
    if (av_read_frame(input_.format.get(), packet_.get()) < 0) return false;
    if (packet_->stream_index == index_) return true;
  }
}

// The frame's presentation time, guessed from the one before when the file has none.
void VideoStream::Stamp(AVFrame& frame) {
  int64_t pts = frame.best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) pts = last_pts_ == AV_NOPTS_VALUE ? start_ : last_pts_ + frame_ticks_;
  frame.pts = pts;
  last_pts_ = pts;
}

// Decodes the next frame into `decoded_`. Packets shown before `skip_before` may skip
// their frames that nothing refers to (AV_NOPTS_VALUE: decode everything).
VideoStream::Decoded VideoStream::DecodeOne(int64_t skip_before) {
  int packets_without_frame = 0;
  int errors = 0;
  for (;;) {
    const int received = avcodec_receive_frame(codec_.get(), decoded_.get());
    if (received == 0) {
      Stamp(*decoded_);
      return Decoded::Frame;
    }
    if (received == AVERROR_EOF) {
      decoder_ended_ = true;
      return Decoded::End;
    }
    if (received != AVERROR(EAGAIN)) {
      if (++errors > kMaxDecodeErrors) return Decoded::Failed;
      continue;
    }
    if (input_ended_) return Decoded::End;
    if (++packets_without_frame > kMaxPacketsWithoutFrame) return Decoded::Failed;
    if (!ReadPacket()) {
      avcodec_send_packet(codec_.get(), nullptr);  // drain the frames held back
      input_ended_ = true;
      continue;
    }
    const bool skip = skip_before != AV_NOPTS_VALUE && packet_->pts != AV_NOPTS_VALUE &&
                      packet_->pts < skip_before;
    codec_->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    skipped_any_ = skipped_any_ || skip;
    const int sent = avcodec_send_packet(codec_.get(), packet_.get());
    av_packet_unref(packet_.get());
    if (sent < 0 && ++errors > kMaxDecodeErrors) return Decoded::Failed;
  }
}

void VideoStream::MakeCurrent(FramePtr& frame) {
  std::swap(current_, frame);
  ++serial_;
  has_current_ = true;
  current_is_first_ = first_after_seek_to_start_;
  first_after_seek_to_start_ = false;
}

// Decodes on until the frame after `target`; the current frame ends as the last frame
// at or before it.
VideoStream::Outcome VideoStream::DecodeForward(int64_t target, bool allow_skip) {
  skipped_any_ = false;
  const int64_t skip_before = allow_skip ? target - Ticks(kSkipMargin) : AV_NOPTS_VALUE;
  for (;;) {
    if (has_lookahead_) {
      std::swap(decoded_, lookahead_);
      has_lookahead_ = false;
    } else if (DecodeOne(skip_before) != Decoded::Frame) {
      return has_current_ ? Outcome::Found : Outcome::Nothing;
    }
    if (decoded_->pts > target) {
      if (!has_current_) {
        MakeCurrent(decoded_);
        return Outcome::Overshot;
      }
      std::swap(lookahead_, decoded_);
      has_lookahead_ = true;
      return Outcome::Found;
    }
    MakeCurrent(decoded_);
  }
}

// Nothing was decoded near the target, so a skipped frame may have been the one.
bool VideoStream::MissedBySkipping(int64_t target) const {
  return skipped_any_ && current_->pts < target - Ticks(kSkipMargin);
}

// Moves the demuxer to the keyframe at or before `pts`, or to the stream's start.
bool VideoStream::Reposition(bool to_start, int64_t pts) {
  has_current_ = has_lookahead_ = false;
  last_pts_ = AV_NOPTS_VALUE;
  first_after_seek_to_start_ = to_start;
  if (to_start && untouched_) return true;
  const int sought = av_seek_frame(input_.format.get(), index_, to_start ? start_ : pts,
                                   AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(codec_.get());
  input_ended_ = decoder_ended_ = false;
  return sought >= 0;
}

bool VideoStream::SeekAndDecode(int64_t target, bool allow_skip) {
  int64_t seek_pts = target;
  int64_t backoff = std::max<int64_t>(1, Ticks(kSeekBackoff));
  for (int tries = 0; tries <= kMaxSeekBackoffs; ++tries) {
    const bool to_start = tries == kMaxSeekBackoffs || seek_pts <= start_;
    if (!Reposition(to_start, seek_pts)) {
      if (to_start) return false;
      seek_pts = start_;
      continue;
    }
    const Outcome outcome = DecodeForward(target, allow_skip);
    if (outcome == Outcome::Found)
      return !MissedBySkipping(target) || SeekAndDecode(target, false);
    if (to_start) return outcome == Outcome::Overshot;  // target before the first frame
    seek_pts = target - backoff;
    backoff = backoff > INT64_MAX / 4 ? backoff : backoff * 2;
  }
  return false;
}

// True when a keyframe lies after `from` and at or before `target`, so seeking to it
// beats decoding on.
bool VideoStream::KeyframeBetween(int64_t from, int64_t target) const {
  const int entry_index = av_index_search_timestamp(stream_, target, AVSEEK_FLAG_BACKWARD);
  const AVIndexEntry* entry =
      entry_index >= 0 ? avformat_index_get_entry(stream_, entry_index) : nullptr;
  if (!entry) return target - from > Ticks(kDecodeOnWindow);
  return entry->timestamp > from;
}

bool VideoStream::SeekTo(int64_t target) {
  if (has_current_ && (current_->pts <= target || current_is_first_)) {
    if (current_->pts > target) return true;  // before the start: the first frame
    if (has_lookahead_ && lookahead_->pts > target) return true;
    if (decoder_ended_) return true;  // past the end: the last frame
    if (!KeyframeBetween(current_->pts, target)) {
      DecodeForward(target, true);  // finds a frame: there is a current one
      return !MissedBySkipping(target) || SeekAndDecode(target, false);
    }
  }
  return SeekAndDecode(target, true);
}

bool VideoStream::DecodeNext() {
  if (has_lookahead_) {
    std::swap(current_, lookahead_);
    ++serial_;
    has_lookahead_ = false;
    current_is_first_ = false;
    return true;
  }
  if (!has_current_) return SeekAndDecode(start_, false);  // the first frame
  if (DecodeOne(AV_NOPTS_VALUE) != Decoded::Frame) return false;
  MakeCurrent(decoded_);
  return true;
}

}  // namespace movie::detail
