#include "platform/movie/player_decoder.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/movie/ffmpeg_support.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace movie {

using namespace detail;

namespace {
// One bilinear step down to the screen's size: it averages over the source pixels that
// fall into each target pixel, which is all a moving picture of a few hundred pixels
// needs, at a fraction of the cost of the accurate conversion.
constexpr int kScalerFlags = SWS_BILINEAR;

}  // namespace

struct PlaybackDecoder::State {
  Input input;
  int index = -1;
  AVStream* stream = nullptr;
  CodecContextPtr codec;
  PacketPtr packet = NewPacket();
  FramePtr current = NewFrame();
  FramePtr lookahead = NewFrame();  // decoded past a start time; the next to show
  bool hasCurrent = false;
  bool hasLookahead = false;
  bool draining = false;
  int64_t start = 0;
  AVRational timeBase{1, 1};
  int rotation = 0;
  SwsContext* scaler = nullptr;  // sws_getCachedContext reuses or replaces it
  int64_t lastPts = AV_NOPTS_VALUE;

  ~State() { sws_freeContext(scaler); }

  double Seconds(int64_t pts) const { return (pts - start) * av_q2d(timeBase); }

  // The next frame in presentation order into `frame`; false at the end or when the
  // stream cannot be decoded any further.
  bool Decode(AVFrame& frame) {
    int packetsWithoutFrame = 0;
    int errors = 0;
    while (true) {
      const int received = avcodec_receive_frame(codec.get(), &frame);
      if (received == 0) {
        Stamp(frame);
        return true;
      }
      if (received != AVERROR(EAGAIN)) return false;  // the end, or a broken decoder
      if (draining || ++packetsWithoutFrame > kMaxPacketsWithoutFrame) return false;
      if (!ReadPacket()) {
        avcodec_send_packet(codec.get(), nullptr);  // hand out the frames held back
        draining = true;
        continue;
      }
      if (avcodec_send_packet(codec.get(), packet.get()) < 0) {
        // A damaged packet is passed over; the next keyframe heals the picture.
        if (++errors > kMaxDecodeErrors) return false;
      } else {
        errors = 0;
      }
    }
  }

  bool ReadPacket() {
    while (true) {
      av_packet_unref(packet.get());
      if (av_read_frame(input.format.get(), packet.get()) < 0) return false;
      if (packet->stream_index == index) return true;
    }
  }

  // The frame's presentation time, guessed from the one before when the file has none.
  void Stamp(AVFrame& frame) {
    int64_t pts = frame.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = lastPts == AV_NOPTS_VALUE ? start : lastPts + 1;
    frame.pts = pts;
    lastPts = pts;
  }

  void SeekBefore(int64_t target) {
    // To the keyframe at or before the target; when the index cannot say, from the start.
    if (av_seek_frame(input.format.get(), index, target, AVSEEK_FLAG_BACKWARD) < 0) {
      av_seek_frame(input.format.get(), index, start, AVSEEK_FLAG_BACKWARD);
    }
    avcodec_flush_buffers(codec.get());
    draining = false;
    hasCurrent = false;
    hasLookahead = false;
    lastPts = AV_NOPTS_VALUE;
  }
};

PlaybackDecoder::PlaybackDecoder(const std::filesystem::path& path, int rotation)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.input = OpenInput(path);
  s.index = FindVideoStream(s.input);
  if (s.index < 0) Fail("finding a video stream", path, "the file has no decodable video");
  s.stream = s.input.format->streams[s.index];
  s.codec = OpenDecoder(s.input, s.index, true);
  s.start = StreamStart(s.stream);
  s.timeBase = s.stream->time_base;
  s.rotation = rotation;
}

PlaybackDecoder::~PlaybackDecoder() = default;

bool PlaybackDecoder::Start(double seconds) {
  State& s = *state_;
  const int64_t target =
      s.start + static_cast<int64_t>(std::floor((std::max(seconds, 0.0) + kTimeTolerance) /
                                                av_q2d(s.timeBase)));
  s.SeekBefore(target);
  while (s.Decode(*s.lookahead)) {
    if (s.hasCurrent && s.lookahead->pts > target) {
      s.hasLookahead = true;
      return true;
    }
    // At or before the target, or the first frame of all: the frame to start from.
    std::swap(s.current, s.lookahead);
    s.hasCurrent = true;
    if (s.current->pts > target) return true;
  }
  return s.hasCurrent;
}

bool PlaybackDecoder::Next() {
  State& s = *state_;
  if (s.hasLookahead) {
    std::swap(s.current, s.lookahead);
    s.hasLookahead = false;
    return true;
  }
  if (!s.Decode(*s.lookahead)) return false;
  std::swap(s.current, s.lookahead);
  s.hasCurrent = true;
  return true;
}

double PlaybackDecoder::FrameTime() const { return state_->Seconds(state_->current->pts); }

QImage PlaybackDecoder::Picture(QSize size) {
  State& s = *state_;
  if (!s.hasCurrent || size.isEmpty()) return QImage();
  const AVFrame& frame = *s.current;
  // Scaled to the size before the turn, then turned: the turn is cheap at this size.
  const bool sideways = s.rotation == 90 || s.rotation == 270;
  const QSize upright = sideways ? size.transposed() : size;
  s.scaler = sws_getCachedContext(s.scaler, frame.width, frame.height,
                                  static_cast<AVPixelFormat>(frame.format), upright.width(),
                                  upright.height(), AV_PIX_FMT_RGB32, kScalerFlags, nullptr,
                                  nullptr, nullptr);
  if (s.scaler == nullptr) return QImage();
  const int* matrix = sws_getCoefficients(ColourMatrix(frame));
  sws_setColorspaceDetails(s.scaler, matrix, IsFullRange(frame), matrix, 1, 0,
                           1 << 16, 1 << 16);
  QImage image(upright, QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
  if (sws_scale(s.scaler, frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0) {
    return QImage();
  }
  if (s.rotation != 0) image = image.transformed(QTransform().rotate(s.rotation));
  return image;
}

}  // namespace movie
