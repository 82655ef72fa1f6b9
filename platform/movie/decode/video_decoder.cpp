/*
 * Opens a movie's best video stream for stills at exact positions and converts its current frame
 * to a full-size picture. Open reads the file's summary, the display rotation from the stream's
 * display matrix and the guessed sample aspect ratio, and builds a FrameConverter from them.
 * Seeking and stepping go through the shared VideoStream; an optional FramesAhead decodes a list
 * of targets, and SeekTo awaits it before seeking. FrameImage caches the last picture by the
 * stream's serial, reuses a picture another decoder offered with the frame, and otherwise converts
 * the frame and offers its own picture.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/ffmpeg_support.h"
#include "platform/movie/decode/frame_converter.h"
#include "platform/movie/decode/frames_ahead.h"
#include "platform/movie/decode/stream_decoder.h"
#include "platform/movie/decode/video_stream.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace movie {

using namespace detail;

namespace {

// Clockwise degrees (0, 90, 180, 270) to turn the frame to display it.
int DisplayRotation(const AVStream& stream) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // A missing matrix, or one shorter than nine 32-bit entries, means no turn.
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  // FFmpeg gives the angle counter-clockwise.
  const double counter_clockwise =
      av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (!std::isfinite(counter_clockwise)) return 0;
  // Negated to clockwise and rounded to whole quarter turns, then wrapped into 0..3: 90
  // counter-clockwise gives -1, and ((-1 % 4) + 4) % 4 = 3, so 270; 45 counter-clockwise rounds to
  // -1 (lround rounds halves away from zero), also 270.
  const long quarter_turns = std::lround(-counter_clockwise / 90.0);
  return static_cast<int>(((quarter_turns % 4) + 4) % 4) * 90;
}

}  // namespace

struct VideoDecoder::State {
  State(Input input, int index, MediaSummary whole_file)
      : stream(std::move(input), index, VideoStream::Sharing::Stills), summary(whole_file) {}

  VideoStream stream;
  MediaSummary summary;
  int rotation = 0;
  // Built from the same width, height, aspect and rotation as `converter`, and handed to
  // FramesAhead.
  PictureShape shape;
  std::unique_ptr<FrameConverter> converter;
  // The last picture made and the frame it shows: asking again for the same frame (the
  // picture at the start, then the first sample time) shares its pixels instead of
  // converting again. Pictures share pixels copy-on-write, so callers may draw on theirs.
  uint64_t picture_serial = UINT64_MAX;
  QImage picture;
  // Last: its threads end before anything else of the decoder goes.
  std::unique_ptr<FramesAhead> ahead;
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
  state->rotation = DisplayRotation(stream);
  AVFormatContext* format = state->stream.Source().format.get();
  // The ratio is guessed from both the container and the stream; the same width, height, ratio and
  // rotation go to both the shape and the converter.
  const AVRational sar = av_guess_sample_aspect_ratio(format, format->streams[index], nullptr);
  state->shape = PictureShape{stream.codecpar->width, stream.codecpar->height, sar.num, sar.den,
                              state->rotation};
  state->converter = std::make_unique<FrameConverter>(
      stream.codecpar->width, stream.codecpar->height, sar.num, sar.den, state->rotation);
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(state)));
}

const std::filesystem::path& VideoDecoder::Path() const { return state_->stream.Source().path; }
const MediaSummary& VideoDecoder::Summary() const { return state_->summary; }
int VideoDecoder::Width() const { return state_->converter->Width(); }
int VideoDecoder::Height() const { return state_->converter->Height(); }
int VideoDecoder::Rotation() const { return state_->rotation; }
double VideoDecoder::FrameRate() const { return state_->stream.Decoder().FrameRate(); }
std::optional<double> VideoDecoder::Duration() const {
  return StreamDuration(state_->stream.Source(), &state_->stream.Stream());
}
TimeBase VideoDecoder::StreamTimeBase() const {
  const AVRational base = state_->stream.Stream().time_base;
  return {base.num, base.den};
}

double VideoDecoder::ToSeconds(int64_t pts) const {
  return state_->stream.Decoder().ToSeconds(pts);
}

int64_t VideoDecoder::ToPts(double seconds) const {
  return state_->stream.Decoder().ToPts(seconds);
}

bool VideoDecoder::SeekTo(double seconds) {
  // The last pts that counts as at or before the time.
  const int64_t target = ToPts(seconds + kTimeTolerance);
  if (!state_->ahead) return state_->stream.SeekTo(target);
  // With a FramesAhead running, the shared stream is sought only after Await returns for this
  // target.
  state_->ahead->Await(target);
  return state_->stream.SeekTo(target);
}

void VideoDecoder::DecodeAhead(const std::vector<double>& seconds) {
  State& s = *state_;
  // Any earlier FramesAhead is reset first, ending its threads, so at most one exists; an empty
  // list or a zero width leaves none.
  s.ahead.reset();
  if (seconds.empty() || Width() <= 0) return;
  std::vector<int64_t> targets;
  targets.reserve(seconds.size());
  // Each time gets the same tolerance as in SeekTo, so a background target and a later SeekTo to
  // that time give equal pts.
  for (const double time : seconds) targets.push_back(ToPts(time + kTimeTolerance));
  s.ahead = std::make_unique<FramesAhead>(s.stream, s.shape, targets);
}

bool VideoDecoder::DecodeNext() { return state_->stream.DecodeNext(); }
bool VideoDecoder::HasFrame() const { return state_->stream.Current() != nullptr; }

int64_t VideoDecoder::FramePts() const {
  const AVFrame* frame = state_->stream.Current();
  // Without a current frame, the stream's start is returned, so FrameTime gives 0 seconds.
  return frame ? frame->pts : state_->stream.Decoder().Start();
}

double VideoDecoder::FrameTime() const { return ToSeconds(FramePts()); }

QImage VideoDecoder::FrameImage() const {
  State& s = *state_;
  const AVFrame* frame = s.stream.Current();
  if (!frame) return QImage();
  // The cached picture is dropped before conversion; a failure below leaves the serial unchanged,
  // so the next call tries again.
  if (s.picture_serial != s.stream.Serial()) {
    s.picture = QImage();
    QImage image = s.stream.TakenPicture();
    if (image.isNull()) {
      // Filled at the converter's displayed size (rotation and aspect applied) in native
      // premultiplied ARGB.
      image = QImage(Width(), Height(), QImage::Format_ARGB32_Premultiplied);
      if (image.isNull()) return QImage();
      if (!s.converter->Convert(*frame, PixelLayout::NativeARGB, image.bits(),
                                image.bytesPerLine()))
        return QImage();
      // Whoever takes this frame from us takes its picture too.
      s.stream.OfferPicture(image);
    }
    s.picture = std::move(image);
    s.picture_serial = s.stream.Serial();
  }
  return s.picture;
}

gui::PictureRef VideoDecoder::FramePicture() const {
  QImage image = FrameImage();
  if (image.isNull()) return nullptr;
  return std::make_shared<gui::Picture>(std::move(image));
}

// Writes into the caller's buffer at `stride` without the cache or any sharing; false when there
// is no frame or the conversion fails.
bool VideoDecoder::FrameToRGBA(uint8_t* dst, std::ptrdiff_t stride) const {
  const AVFrame* frame = state_->stream.Current();
  return frame && state_->converter->Convert(*frame, PixelLayout::RGBA, dst, stride);
}

}  // namespace movie
