#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/movie/decoder.h"
#include "platform/movie/ffmpeg_support.h"
#include "platform/movie/frame_converter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace movie {

using namespace detail;

namespace {

// A time that lands this little before a frame's start still shows that frame, so
// times computed in floating point (5 x 6.0 / 6) get the frame they name.
constexpr double kTimeTolerance = 0.001;
// Times further out than this either way are taken as this far: no movie is longer,
// and the clamp keeps tick arithmetic far from overflowing.
constexpr double kLongestTime = 1e9;
// When a seek lands on a keyframe shown after the target (indexes may count decode
// times, or be coarse), seek again this much earlier, doubling each time, and after
// kMaxSeekBackoffs tries start from the beginning of the stream.
constexpr double kSeekBackoff = 1.0;
constexpr int kMaxSeekBackoffs = 4;
// A decoder fed this many packets in a row without giving a frame is stuck on damaged
// data: real decoders hold back a few dozen at most (frame threads plus reordering).
constexpr int kMaxPacketsWithoutFrame = 256;
// Decode errors tolerated in a row (a damaged packet is passed over) before the stream
// counts as undecodable.
constexpr int kMaxDecodeErrors = 64;
// Frames no later frame refers to are not decoded while they lie this far or further
// before the target; everything nearer is decoded, so the frame found is exact.
constexpr double kSkipMargin = 0.5;
// Without an index that tells where the next keyframe is, a target up to this far
// ahead of the current frame is reached by decoding on instead of seeking.
constexpr double kDecodeOnWindow = 2.0;

int DisplayRotation(const AVStream* stream) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  // FFmpeg gives the angle counter-clockwise; turning to display is the opposite way.
  const double counter_clockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (!std::isfinite(counter_clockwise)) return 0;
  const long quarter_turns = std::lround(-counter_clockwise / 90.0);
  return static_cast<int>(((quarter_turns % 4) + 4) % 4) * 90;
}

}  // namespace

struct VideoDecoder::State {
  enum class Decoded { Frame, End, Failed };
  enum class Outcome { Found, Overshot, Nothing };

  Input input;
  int index = -1;
  AVStream* stream = nullptr;
  CodecContextPtr codec;
  PacketPtr packet = NewPacket();
  FramePtr decoded = NewFrame();    // the frame being decoded
  FramePtr current = NewFrame();    // the frame shown
  FramePtr lookahead = NewFrame();  // decoded past a target; the next to show
  bool has_current = false;
  bool has_lookahead = false;
  bool current_is_first = false;    // `current` is the stream's first frame
  bool first_after_seek_to_start = false;
  bool untouched = true;            // nothing read since opening: at the start already
  bool input_ended = false;
  bool decoder_ended = false;
  bool skipped_any = false;
  int64_t last_pts = AV_NOPTS_VALUE;
  int64_t start = 0;
  AVRational time_base{1, 1};
  MediaSummary summary;
  double frame_rate = 0.0;
  int rotation = 0;
  std::unique_ptr<FrameConverter> converter;
  // The last picture made and the frame it shows: asking again for the same frame (the
  // picture at the start, then the first sample time) shares its pixels instead of
  // converting again. Pictures share pixels copy-on-write, so callers may draw on theirs.
  uint64_t frame_serial = 0;
  uint64_t picture_serial = UINT64_MAX;
  QImage picture;

  int64_t Ticks(double seconds) const {
    return static_cast<int64_t>(std::floor(seconds * time_base.den / time_base.num));
  }

  // The pts that a time selects: frames at or before it are shown at it.
  int64_t TargetPts(double seconds) const {
    if (std::isnan(seconds)) seconds = 0.0;
    seconds = std::clamp(seconds, -kLongestTime, kLongestTime);
    return start + Ticks(seconds + kTimeTolerance);
  }

  bool ReadPacket() {
    untouched = false;
    for (;;) {
      av_packet_unref(packet.get());
      if (av_read_frame(input.format.get(), packet.get()) < 0) return false;
      if (packet->stream_index == index) return true;
    }
  }

  // The frame's presentation time, guessed from its neighbour when the file has none.
  void Stamp(AVFrame& frame) {
    int64_t pts = frame.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
      const int64_t step = frame_rate > 0 ? std::max<int64_t>(1, Ticks(1.0 / frame_rate)) : 1;
      pts = last_pts == AV_NOPTS_VALUE ? start : last_pts + step;
    }
    frame.pts = pts;
    last_pts = pts;
  }

  // Decodes the next frame into `decoded`. Packets shown before `skip_before` may skip
  // their frames that nothing refers to (AV_NOPTS_VALUE: decode everything).
  Decoded DecodeOne(int64_t skip_before) {
    int packets_without_frame = 0;
    int errors = 0;
    for (;;) {
      const int received = avcodec_receive_frame(codec.get(), decoded.get());
      if (received == 0) {
        Stamp(*decoded);
        return Decoded::Frame;
      }
      if (received == AVERROR_EOF) {
        decoder_ended = true;
        return Decoded::End;
      }
      if (received != AVERROR(EAGAIN)) {
        if (++errors > kMaxDecodeErrors) return Decoded::Failed;
        continue;
      }
      if (input_ended) return Decoded::End;
      if (++packets_without_frame > kMaxPacketsWithoutFrame) return Decoded::Failed;
      if (!ReadPacket()) {
        avcodec_send_packet(codec.get(), nullptr);  // drain the frames held back
        input_ended = true;
        continue;
      }
      const bool skip = skip_before != AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE &&
                        packet->pts < skip_before;
      codec->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
      skipped_any = skipped_any || skip;
      const int sent = avcodec_send_packet(codec.get(), packet.get());
      av_packet_unref(packet.get());
      if (sent < 0 && ++errors > kMaxDecodeErrors) return Decoded::Failed;
    }
  }

  void MakeCurrent(FramePtr& frame) {
    std::swap(current, frame);
    ++frame_serial;
    has_current = true;
    current_is_first = first_after_seek_to_start;
    first_after_seek_to_start = false;
  }

  // Decodes on until the frame after `target`; `current` ends as the last frame at or
  // before it.
  Outcome DecodeForward(int64_t target, bool allow_skip) {
    skipped_any = false;
    const int64_t skip_before = allow_skip ? target - Ticks(kSkipMargin) : AV_NOPTS_VALUE;
    for (;;) {
      if (has_lookahead) {
        std::swap(decoded, lookahead);
        has_lookahead = false;
      } else if (DecodeOne(skip_before) != Decoded::Frame) {
        return has_current ? Outcome::Found : Outcome::Nothing;
      }
      if (decoded->pts > target) {
        if (!has_current) {
          MakeCurrent(decoded);
          return Outcome::Overshot;
        }
        std::swap(lookahead, decoded);
        has_lookahead = true;
        return Outcome::Found;
      }
      MakeCurrent(decoded);
    }
  }

  // Moves the demuxer to the keyframe at or before `pts`, or to the stream's start.
  bool Reposition(bool to_start, int64_t pts) {
    has_current = has_lookahead = false;
    last_pts = AV_NOPTS_VALUE;
    first_after_seek_to_start = to_start;
    if (to_start && untouched) return true;
    const int sought = av_seek_frame(input.format.get(), index, to_start ? start : pts,
                                     AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(codec.get());
    input_ended = decoder_ended = false;
    return sought >= 0;
  }

  bool SeekAndDecode(int64_t target, bool allow_skip) {
    int64_t seek_pts = target;
    int64_t backoff = std::max<int64_t>(1, Ticks(kSeekBackoff));
    for (int tries = 0; tries <= kMaxSeekBackoffs; ++tries) {
      const bool to_start = tries == kMaxSeekBackoffs || seek_pts <= start;
      if (!Reposition(to_start, seek_pts)) {
        if (to_start) return false;
        seek_pts = start;
        continue;
      }
      const Outcome outcome = DecodeForward(target, allow_skip);
      if (outcome == Outcome::Found) {
        // Nothing decoded near the target: a skipped frame may have been the one.
        if (skipped_any && current->pts < target - Ticks(kSkipMargin))
          return SeekAndDecode(target, false);
        return true;
      }
      if (to_start) return outcome == Outcome::Overshot;  // target before the first frame
      seek_pts = target - backoff;
      backoff = backoff > INT64_MAX / 4 ? backoff : backoff * 2;
    }
    return false;
  }

  // True when a keyframe lies after `from` and at or before `target`, so seeking to it
  // beats decoding on.
  bool KeyframeBetween(int64_t from, int64_t target) {
    const int entry_index = av_index_search_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* entry =
        entry_index >= 0 ? avformat_index_get_entry(stream, entry_index) : nullptr;
    if (!entry) return target - from > Ticks(kDecodeOnWindow);
    return entry->timestamp > from;
  }

  bool SeekTo(double seconds) {
    const int64_t target = TargetPts(seconds);
    if (has_current && (current->pts <= target || current_is_first)) {
      if (current->pts > target) return true;  // before the start: the first frame
      if (has_lookahead && lookahead->pts > target) return true;
      if (decoder_ended) return true;  // past the end: the last frame
      if (!KeyframeBetween(current->pts, target)) {
        if (DecodeForward(target, true) == Outcome::Found &&
            !(skipped_any && current->pts < target - Ticks(kSkipMargin)))
          return true;
      }
    }
    return SeekAndDecode(target, true);
  }

  bool DecodeNext() {
    if (has_lookahead) {
      std::swap(current, lookahead);
      ++frame_serial;
      has_lookahead = false;
      current_is_first = false;
      return true;
    }
    if (!has_current) return SeekAndDecode(start, false);  // the first frame
    if (DecodeOne(AV_NOPTS_VALUE) != Decoded::Frame) return false;
    MakeCurrent(decoded);
    return true;
  }
};

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& path) {
  auto state = std::make_unique<State>();
  state->input = OpenInput(path);
  state->summary = Summarise(state->input);
  state->index = FindVideoStream(state->input);
  if (state->index < 0) Fail("Opening movie", path, "no decodable video stream");
  AVFormatContext* format = state->input.format.get();
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (static_cast<int>(i) != state->index) format->streams[i]->discard = AVDISCARD_ALL;
  }
  state->stream = format->streams[state->index];
  state->codec = OpenDecoder(state->input, state->index, true);
  state->time_base = state->stream->time_base;
  if (state->time_base.num <= 0 || state->time_base.den <= 0)
    Fail("Opening movie", path, "invalid time base");
  state->start = StreamStart(state->stream);
  const AVRational rate = state->stream->avg_frame_rate.num > 0 ? state->stream->avg_frame_rate
                                                                : state->stream->r_frame_rate;
  state->frame_rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
  state->rotation = DisplayRotation(state->stream);
  const AVRational sar = av_guess_sample_aspect_ratio(format, state->stream, nullptr);
  const AVCodecParameters* par = state->stream->codecpar;
  state->converter = std::make_unique<FrameConverter>(par->width, par->height, sar.num, sar.den,
                                                      state->rotation);
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(state)));
}

const std::filesystem::path& VideoDecoder::Path() const { return state_->input.path; }
const MediaSummary& VideoDecoder::Summary() const { return state_->summary; }
int VideoDecoder::Width() const { return state_->converter->Width(); }
int VideoDecoder::Height() const { return state_->converter->Height(); }
int VideoDecoder::Rotation() const { return state_->rotation; }
double VideoDecoder::FrameRate() const { return state_->frame_rate; }
std::optional<double> VideoDecoder::Duration() const {
  return StreamDuration(state_->input, state_->stream);
}
TimeBase VideoDecoder::StreamTimeBase() const {
  return {state_->time_base.num, state_->time_base.den};
}

double VideoDecoder::ToSeconds(int64_t pts) const {
  return static_cast<double>(pts - state_->start) * av_q2d(state_->time_base);
}

int64_t VideoDecoder::ToPts(double seconds) const {
  if (std::isnan(seconds)) seconds = 0.0;
  seconds = std::clamp(seconds, -kLongestTime, kLongestTime);
  return state_->start + std::llround(seconds / av_q2d(state_->time_base));
}

bool VideoDecoder::SeekTo(double seconds) { return state_->SeekTo(seconds); }
bool VideoDecoder::DecodeNext() { return state_->DecodeNext(); }
bool VideoDecoder::HasFrame() const { return state_->has_current; }
int64_t VideoDecoder::FramePts() const {
  return state_->has_current ? state_->current->pts : state_->start;
}
double VideoDecoder::FrameTime() const { return ToSeconds(FramePts()); }

gui::PictureRef VideoDecoder::FramePicture() const {
  State& s = *state_;
  if (!s.has_current) return nullptr;
  if (s.picture_serial != s.frame_serial) {
    s.picture = QImage();
    QImage image(Width(), Height(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return nullptr;
    if (!s.converter->Convert(*s.current, PixelLayout::NativeARGB, image.bits(),
                              image.bytesPerLine()))
      return nullptr;
    s.picture = std::move(image);
    s.picture_serial = s.frame_serial;
  }
  return std::make_shared<gui::Picture>(s.picture);
}

bool VideoDecoder::FrameToRGBA(uint8_t* dst, std::ptrdiff_t stride) const {
  if (!state_->has_current) return false;
  return state_->converter->Convert(*state_->current, PixelLayout::RGBA, dst, stride);
}

}  // namespace movie
