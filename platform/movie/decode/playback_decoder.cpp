#include "platform/movie/decode/playback_decoder.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/movie/decode/ffmpeg_support.h"
#include "platform/movie/decode/video_stream.h"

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
  State(Input input, int index, int rotation)
      : stream(std::move(input), index, VideoStream::Sharing::Own), rotation(rotation) {}
  ~State() { sws_freeContext(scaler); }

  VideoStream stream;
  int rotation = 0;
  SwsContext* scaler = nullptr;  // sws_getCachedContext reuses or replaces it
};

PlaybackDecoder::PlaybackDecoder(const std::filesystem::path& path, int rotation,
                                 std::function<bool()> interrupt) {
  Input input = OpenInput(path);
  const int index = FindVideoStream(input);
  if (index < 0) Fail("finding a video stream", path, "the file has no decodable video");
  state_ = std::make_unique<State>(std::move(input), index, rotation);
  state_->stream.SetInterrupt(std::move(interrupt));
}

PlaybackDecoder::~PlaybackDecoder() = default;

bool PlaybackDecoder::Start(double seconds) {
  const StreamDecoder& decoder = state_->stream.Decoder();
  return state_->stream.SeekTo(decoder.ToPts(std::max(seconds, 0.0) + kTimeTolerance));
}

bool PlaybackDecoder::Next() { return state_->stream.DecodeNext(); }

void PlaybackDecoder::Release() { state_->stream.ReleaseDecoder(); }

double PlaybackDecoder::FrameTime() const {
  const AVFrame* frame = state_->stream.Current();
  const StreamDecoder& decoder = state_->stream.Decoder();
  return decoder.ToSeconds(frame ? frame->pts : decoder.Start());
}

QImage PlaybackDecoder::Picture(QSize size) {
  State& s = *state_;
  const AVFrame* current = s.stream.Current();
  if (!current || size.isEmpty()) return QImage();
  const AVFrame& frame = *current;
  // Scaled to the size before the turn, then turned: the turn is cheap at this size.
  const bool sideways = s.rotation == 90 || s.rotation == 270;
  const QSize upright = sideways ? size.transposed() : size;
  s.scaler = sws_getCachedContext(
      s.scaler, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
      upright.width(), upright.height(), AV_PIX_FMT_RGB32, kScalerFlags, nullptr, nullptr, nullptr);
  if (s.scaler == nullptr) return QImage();
  const int* matrix = sws_getCoefficients(ColourMatrix(frame));
  sws_setColorspaceDetails(s.scaler, matrix, IsFullRange(frame), matrix, 1, 0, 1 << 16, 1 << 16);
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
