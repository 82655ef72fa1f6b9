#include "platform/movie/decode/stream_decoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

namespace movie::detail {

namespace {

constexpr double kLongestTime = 1e9;
// A time this little (in ticks) below a tick's start counts as that tick.
constexpr double kTickSlack = 1e-6;

}  // namespace

int64_t SecondsToTicks(double seconds, TimeBase base) {
  if (std::isnan(seconds)) return 0;
  const double clamped = std::clamp(seconds, -kLongestTime, kLongestTime);
  return static_cast<int64_t>(std::floor(clamped * base.den / base.num + kTickSlack));
}

double TicksToSeconds(int64_t ticks, TimeBase base) {
  return static_cast<double>(ticks) * base.num / base.den;
}

StreamDecoder::StreamDecoder(Input input, int index, int threads)
    : input_(std::move(input)),
      index_(index),
      stream_(input_.format->streams[index]),
      threads_(threads),
      codec_(OpenDecoder(input_, index, threads)),
      base_{stream_->time_base.num, stream_->time_base.den},
      start_(StreamStart(stream_)),
      last_pts_(AV_NOPTS_VALUE) {
  if (base_.num <= 0 || base_.den <= 0) Fail("Opening movie", input_.path, "invalid time base");
  AVFormatContext* format = input_.format.get();
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (static_cast<int>(i) != index_) format->streams[i]->discard = AVDISCARD_ALL;
  }
  // Formats whose times may jump are the MPEG program and transport streams. Their
  // video is read with the times the file gives and no others (the stream's start and
  // length are found already, when the file was opened).
  sparse_times_ = (format->iformat->flags & AVFMT_TS_DISCONT) != 0 &&
                  stream_->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
  if (sparse_times_) format->flags |= AVFMT_FLAG_NOFILLIN;
  AVRational rate =
      stream_->avg_frame_rate.num > 0 ? stream_->avg_frame_rate : stream_->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{kFallbackFrameRate, 1};
  frame_rate_ = av_q2d(rate);
  frame_ticks_ = std::max<int64_t>(1, SecondsToTicks(1.0 / frame_rate_, base_));
}

bool StreamDecoder::Seek(int64_t pts) {
  AVFormatContext* format = input_.format.get();
  from_start_ = pts <= start_;
  // Searching for the start's time would land after the first keyframe when the search
  // goes by decode times, which come before the first frame's own; read from the top.
  const int sought = from_start_ && sparse_times_
                         ? av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE)
                         : av_seek_frame(format, index_, pts, AVSEEK_FLAG_BACKWARD);
  input_ended_ = decoder_ended_ = false;
  last_pts_ = AV_NOPTS_VALUE;
  untouched_ = false;
  if (codec_) {
    avcodec_flush_buffers(codec_.get());
  } else {
    try {
      codec_ = OpenDecoder(input_, index_, threads_);
    } catch (const MovieError&) {
      return false;  // Next fails until a Seek opens it
    }
  }
  return sought >= 0;
}

void StreamDecoder::Release() {
  codec_.reset();
  untouched_ = false;  // the next Seek opens the decoder
}

bool StreamDecoder::ReadPacket() {
  untouched_ = false;
  for (;;) {
    av_packet_unref(packet_.get());
    if (av_read_frame(input_.format.get(), packet_.get()) < 0) return false;
    if (packet_->stream_index == index_) return true;
  }
}

// A frame without a time of its own follows the frame before by that frame's length.
// False when it has no time and nothing to follow.
bool StreamDecoder::Stamp(AVFrame& frame) {
  int64_t pts = frame.best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) {
    if (last_pts_ != AV_NOPTS_VALUE) {
      pts = last_pts_ + last_ticks_;
    } else if (from_start_ || !sparse_times_) {
      pts = start_;
    } else {
      return false;
    }
  }
  frame.pts = pts;
  last_pts_ = pts;
  last_ticks_ = frame_ticks_;
  if (frame.sample_rate > 0 && frame.nb_samples > 0) {
    last_ticks_ = std::max<int64_t>(
        1, av_rescale_q(frame.nb_samples, AVRational{1, frame.sample_rate}, stream_->time_base));
  }
  return true;
}

StreamDecoder::Result StreamDecoder::Next(AVFrame& frame, int64_t skipBefore) {
  if (!codec_) return Result::Failed;
  int packets_without_frame = 0;
  int errors = 0;
  for (;;) {
    const int received = avcodec_receive_frame(codec_.get(), &frame);
    if (received == 0) {
      if (Stamp(frame)) return Result::Frame;
      av_frame_unref(&frame);
      continue;
    }
    if (received == AVERROR_EOF) {
      decoder_ended_ = true;
      return Result::End;
    }
    if (received != AVERROR(EAGAIN)) {
      if (++errors > kMaxDecodeErrors) return Result::Failed;
      continue;
    }
    if (input_ended_) return Result::End;
    if (++packets_without_frame > kMaxPacketsWithoutFrame) return Result::Failed;
    if (interrupt_ && interrupt_()) return Result::Failed;
    if (!ReadPacket()) {
      avcodec_send_packet(codec_.get(), nullptr);  // hand out the frames held back
      input_ended_ = true;
      continue;
    }
    const bool skip =
        skipBefore != kSkipNothing && packet_->pts != AV_NOPTS_VALUE && packet_->pts < skipBefore;
    codec_->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    skipped_any_ = skipped_any_ || skip;
    const int sent = avcodec_send_packet(codec_.get(), packet_.get());
    av_packet_unref(packet_.get());
    // A damaged packet is passed over; the next keyframe heals the picture.
    if (sent < 0) {
      if (++errors > kMaxDecodeErrors) return Result::Failed;
    } else {
      errors = 0;
    }
  }
}

}  // namespace movie::detail
