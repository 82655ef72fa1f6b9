#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/ffmpeg_support.h"
#include "platform/movie/decode/stream_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace movie {

using namespace detail;

namespace {

// Rates and channel counts beyond these are no audio device's; refusing them keeps a
// caller's mistake from allocating without bound.
constexpr int kMaxSampleRate = 768000;
constexpr int kMaxChannels = 32;

AVSampleFormat ToAVFormat(SampleFormat format) {
  return format == SampleFormat::Float32 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
}

}  // namespace

struct AudioDecoder::State {
  State(Input input, int index) : decoder(std::move(input), index, kNoThreads) {}

  StreamDecoder decoder;
  SwrContextPtr resampler;
  FramePtr frame = NewFrame();
  int rate = 0;
  int channels = 0;
  SampleFormat format = SampleFormat::Float32;
  int bytes_per_frame = 0;
  std::vector<uint8_t> pending;  // converted sample frames not yet read
  size_t pending_start = 0;      // bytes of `pending` already read
  bool ended = false;
  // After a seek: the target time, whose earlier samples the first frames drop.
  std::optional<double> trim_to;

  // What the resampler takes in. A decoded frame that differs (a stream that changes its
  // channel layout, sample format or rate midway) gets a new resampler before it is
  // converted: the old one would read planes the frame does not have.
  AVChannelLayout in_layout{};
  AVSampleFormat in_format = AV_SAMPLE_FMT_NONE;
  int in_rate = 0;

  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() { av_channel_layout_uninit(&in_layout); }

  // Makes the resampler for input like `like` (nil: as the decoder says). False when
  // swresample refuses that input; then there is no resampler.
  bool MakeResampler(const AVFrame* like) {
    const AVCodecContext* codec = &decoder.Codec();
    resampler.reset();
    av_channel_layout_uninit(&in_layout);
    const AVChannelLayout& source = like ? like->ch_layout : codec->ch_layout;
    if (av_channel_layout_copy(&in_layout, &source) < 0) return false;
    in_format = like ? static_cast<AVSampleFormat>(like->format) : codec->sample_fmt;
    in_rate = like ? like->sample_rate : codec->sample_rate;
    AVChannelLayout from;
    if (source.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&from, source.nb_channels);
    else if (av_channel_layout_copy(&from, &source) < 0)
      return false;
    AVChannelLayout to;
    av_channel_layout_default(&to, channels);
    SwrContext* raw = nullptr;
    const int made = swr_alloc_set_opts2(&raw, &to, ToAVFormat(format), rate, &from, in_format,
                                         in_rate, 0, nullptr);
    av_channel_layout_uninit(&from);
    av_channel_layout_uninit(&to);
    resampler.reset(raw);
    if (made < 0 || swr_init(resampler.get()) < 0) {
      resampler.reset();
      return false;
    }
    return true;
  }

  bool ResamplerTakes(const AVFrame& decoded) const {
    return resampler && decoded.format == in_format && decoded.sample_rate == in_rate &&
           av_channel_layout_compare(&decoded.ch_layout, &in_layout) == 0;
  }

  size_t PendingFrames() const {
    return (pending.size() - pending_start) / static_cast<size_t>(bytes_per_frame);
  }

  // Converts `source` (nil: what the resampler holds back) onto `pending`.
  void Convert(const AVFrame* source) {
    if (source && !ResamplerTakes(*source) && !MakeResampler(source)) {
      ended = true;  // sound that cannot be converted ends here
      return;
    }
    if (!resampler) return;
    const int in_samples = source ? source->nb_samples : 0;
    const int room = swr_get_out_samples(resampler.get(), in_samples);
    if (room <= 0) return;
    const size_t used = pending.size();
    pending.resize(used + static_cast<size_t>(room) * bytes_per_frame);
    uint8_t* out = pending.data() + used;
    const int made = swr_convert(
        resampler.get(), &out, room,
        source ? const_cast<const uint8_t**>(source->extended_data) : nullptr, in_samples);
    pending.resize(used + static_cast<size_t>(std::max(made, 0)) * bytes_per_frame);
  }

  // Drops the samples before the seek target from the first frame after a seek.
  void Trim(const AVFrame& decoded) {
    if (!trim_to) return;
    // A frame without a time of its own after a seek tells nothing about where it is.
    if (decoded.best_effort_timestamp != AV_NOPTS_VALUE) {
      const double frame_time = decoder.ToSeconds(decoded.pts);
      const double early = *trim_to - frame_time;
      const size_t drop = static_cast<size_t>(std::max(0.0, std::round(early * rate)));
      const size_t available = PendingFrames();
      pending_start += std::min(drop, available) * bytes_per_frame;
      if (drop > available) return;  // the next frame drops the rest
    }
    trim_to.reset();
  }

  // Decodes and converts one more frame; false when the stream has ended.
  bool Refill() {
    if (ended) return false;
    switch (decoder.Next(*frame)) {
      case StreamDecoder::Result::Frame:
        Convert(frame.get());
        Trim(*frame);
        av_frame_unref(frame.get());
        return true;
      case StreamDecoder::Result::End:
        Convert(nullptr);  // what the resampler holds back
        ended = true;
        return true;
      case StreamDecoder::Result::Failed:
        break;
    }
    ended = true;
    return false;
  }
};

AudioDecoder::AudioDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const std::filesystem::path& path, int sampleRate,
                                                 int channels, SampleFormat format) {
  if (sampleRate <= 0 || sampleRate > kMaxSampleRate || channels <= 0 || channels > kMaxChannels)
    Fail("Opening audio", path, "unsupported output rate or channel count");
  Input input = OpenInput(path);
  const int index = FindAudioStream(input);
  if (index < 0) Fail("Opening audio", path, "no decodable audio stream");
  auto state = std::make_unique<State>(std::move(input), index);
  state->rate = sampleRate;
  state->channels = channels;
  state->format = format;
  state->bytes_per_frame = channels * av_get_bytes_per_sample(ToAVFormat(format));
  if (!state->MakeResampler(nullptr))
    Fail("Opening audio", path, "unsupported sample format or channel layout");
  return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(state)));
}

int AudioDecoder::SampleRate() const { return state_->rate; }
int AudioDecoder::Channels() const { return state_->channels; }
SampleFormat AudioDecoder::Format() const { return state_->format; }
int AudioDecoder::BytesPerFrame() const { return state_->bytes_per_frame; }
std::optional<double> AudioDecoder::Duration() const {
  return StreamDuration(state_->decoder.Source(), &state_->decoder.Stream());
}

bool AudioDecoder::SeekTo(double seconds) {
  State& s = *state_;
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  const bool sought = s.decoder.Seek(s.decoder.ToPts(seconds));
  s.pending.clear();
  s.pending_start = 0;
  s.trim_to = seconds;
  // The decoder's parameters are those of the last frame it gave, which a damaged stream
  // may have made unusable: then the sound has ended.
  const bool resampling = s.MakeResampler(nullptr);
  s.ended = !resampling;
  return sought && resampling;
}

int AudioDecoder::Read(void* dst, int maxFrames) {
  State& s = *state_;
  const size_t wanted = static_cast<size_t>(std::max(maxFrames, 0));
  while (s.PendingFrames() < wanted && s.Refill()) {
  }
  const size_t frames = std::min(wanted, s.PendingFrames());
  if (frames == 0) return 0;
  const size_t bytes = frames * s.bytes_per_frame;
  std::memcpy(dst, s.pending.data() + s.pending_start, bytes);
  s.pending_start += bytes;
  if (s.pending_start == s.pending.size()) {
    s.pending.clear();
    s.pending_start = 0;
  }
  return static_cast<int>(frames);
}

}  // namespace movie
