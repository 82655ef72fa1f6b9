/*
 * Opens the first decodable video stream of a file and presents its frames in seconds rather than
 * stream ticks. Open gathers the file summary, frame rate, display rotation and sample aspect
 * ratio, then builds the FrameConverter whose size Width and Height report. Seeking and stepping
 * go to the VideoStream. Times convert through the stream's start pts and time base. FramePicture
 * keeps the last converted image keyed by the stream's serial, so asking again for the same frame
 * costs no conversion.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/movie/decoder.h"
#include "platform/movie/ffmpeg_support.h"
#include "platform/movie/frame_converter.h"
#include "platform/movie/video_stream.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace movie {

using namespace detail;

namespace {

// Times further out than this either way are taken as this far: no movie is longer,
// and the clamp keeps tick arithmetic far from overflowing.
constexpr double kLongestTime = 1e9;

// NaN becomes 0 so later rounding always gets a finite number; for example 2e9 becomes 1e9.
double ClampedTime(double seconds) {
  if (std::isnan(seconds)) return 0.0;
  return std::clamp(seconds, -kLongestTime, kLongestTime);
}

// Clockwise degrees (0, 90, 180, 270) to turn the frame to display it.
int DisplayRotation(const AVStream& stream) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // The display matrix is 3×3 int32 values; shorter side data is ignored and the frame is left
  // unturned.
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  // FFmpeg gives the angle counter-clockwise.
  const double counter_clockwise =
      av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (!std::isfinite(counter_clockwise)) return 0;
  // Negation turns counter-clockwise into clockwise, and the double modulo keeps negatives in
  // range: 90 counter-clockwise gives -1 quarter turn, then ((-1 % 4) + 4) % 4 = 3, so 270.
  const long quarter_turns = std::lround(-counter_clockwise / 90.0);
  return static_cast<int>(((quarter_turns % 4) + 4) % 4) * 90;
}

}  // namespace

struct VideoDecoder::State {
  State(Input input, int index, MediaSummary whole_file)
      : stream(std::move(input), index), summary(whole_file) {}

  VideoStream stream;
  MediaSummary summary;
  int rotation = 0;
  double frame_rate = 0.0;
  std::unique_ptr<FrameConverter> converter;
  // The last picture made and the frame it shows: asking again for the same frame (the
  // picture at the start, then the first sample time) shares its pixels instead of
  // converting again. Pictures share pixels copy-on-write, so callers may draw on theirs.
  uint64_t picture_serial = UINT64_MAX;
  QImage picture;
};

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& path) {
  Input input = OpenInput(path);
  const MediaSummary summary = Summarise(input);
  const int index = FindVideoStream(input);
  if (index < 0) Fail("Opening movie", path, "no decodable video stream");
  auto state = std::make_unique<State>(std::move(input), index, summary);
  const AVStream& stream = state->stream.Stream();
  // The average rate is preferred, with r_frame_rate as a fallback; FrameRate is 0 when neither is
  // a positive ratio.
  const AVRational rate =
      stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
  state->frame_rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
  state->rotation = DisplayRotation(stream);
  AVFormatContext* format = state->stream.Source().format.get();
  // The guess weighs the stream's ratio against the codec's. The converter takes it together with
  // the coded size and rotation.
  const AVRational sar = av_guess_sample_aspect_ratio(format, format->streams[index], nullptr);
  state->converter = std::make_unique<FrameConverter>(
      stream.codecpar->width, stream.codecpar->height, sar.num, sar.den, state->rotation);
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(state)));
}

const std::filesystem::path& VideoDecoder::Path() const { return state_->stream.Source().path; }
const MediaSummary& VideoDecoder::Summary() const { return state_->summary; }
int VideoDecoder::Width() const { return state_->converter->Width(); }
int VideoDecoder::Height() const { return state_->converter->Height(); }
int VideoDecoder::Rotation() const { return state_->rotation; }
double VideoDecoder::FrameRate() const { return state_->frame_rate; }
std::optional<double> VideoDecoder::Duration() const {
  return StreamDuration(state_->stream.Source(), &state_->stream.Stream());
}
TimeBase VideoDecoder::StreamTimeBase() const {
  const AVRational base = state_->stream.Stream().time_base;
  return {base.num, base.den};
}

double VideoDecoder::ToSeconds(int64_t pts) const {
  return static_cast<double>(pts - state_->stream.Start()) *
         av_q2d(state_->stream.Stream().time_base);
}

// Rounds to the nearest tick, unlike SeekTo, which floors. With time base 1/90000 and start 900,
// 1.5 s gives 900 + 135000 = 135900.
int64_t VideoDecoder::ToPts(double seconds) const {
  return state_->stream.Start() +
         std::llround(ClampedTime(seconds) / av_q2d(state_->stream.Stream().time_base));
}

bool VideoDecoder::SeekTo(double seconds) {
  // The last pts that counts as at or before the time.
  const int64_t target =
      state_->stream.Start() + state_->stream.Ticks(ClampedTime(seconds) + kTimeTolerance);
  return state_->stream.SeekTo(target);
}

bool VideoDecoder::DecodeNext() { return state_->stream.DecodeNext(); }
bool VideoDecoder::HasFrame() const { return state_->stream.Current() != nullptr; }

int64_t VideoDecoder::FramePts() const {
  const AVFrame* frame = state_->stream.Current();
  // With no frame, the stream start is reported, so FrameTime gives 0.
  return frame ? frame->pts : state_->stream.Start();
}

double VideoDecoder::FrameTime() const { return ToSeconds(FramePts()); }

gui::PictureRef VideoDecoder::FramePicture() const {
  State& s = *state_;
  const AVFrame* frame = s.stream.Current();
  if (!frame) return nullptr;
  if (s.picture_serial != s.stream.Serial()) {
    // Clearing first means a failed conversion keeps no picture of an earlier frame. The serial
    // stays stale, so the next call tries again.
    s.picture = QImage();
    QImage image(Width(), Height(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return nullptr;
    if (!s.converter->Convert(*frame, PixelLayout::NativeARGB, image.bits(), image.bytesPerLine()))
      return nullptr;
    s.picture = std::move(image);
    s.picture_serial = s.stream.Serial();
  }
  // Each call wraps the cached image in a new Picture that shares its pixels.
  return std::make_shared<gui::Picture>(s.picture);
}

bool VideoDecoder::FrameToRGBA(uint8_t* dst, std::ptrdiff_t stride) const {
  const AVFrame* frame = state_->stream.Current();
  // Converts straight into the caller's buffer on every call, without the cached picture.
  return frame && state_->converter->Convert(*frame, PixelLayout::RGBA, dst, stride);
}

}  // namespace movie
