#include "platform/movie/decode/ffmpeg_support.h"

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/movie/decode/probe_memory.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace movie {

MovieError::MovieError(std::string operation, std::filesystem::path file, std::string reason)
    : std::runtime_error(operation + " \"" + file.string() + "\": " + reason),
      operation_(std::move(operation)),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

namespace detail {

void FreeIOContext::operator()(AVIOContext* io) const { avio_closep(&io); }
void CloseFormatContext::operator()(AVFormatContext* format) const {
  avformat_close_input(&format);
}
void FreeCodecContext::operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
void FreeFrame::operator()(AVFrame* frame) const { av_frame_free(&frame); }
void FreePacket::operator()(AVPacket* packet) const { av_packet_free(&packet); }
void FreeSwsContext::operator()(SwsContext* sws) const { sws_freeContext(sws); }
void FreeSwrContext::operator()(SwrContext* swr) const { swr_free(&swr); }

FramePtr NewFrame() {
  FramePtr frame(av_frame_alloc());
  if (!frame) throw std::bad_alloc();
  return frame;
}

PacketPtr NewPacket() {
  PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::bad_alloc();
  return packet;
}

void Fail(const char* operation, const std::filesystem::path& file, const std::string& reason) {
  throw MovieError(operation, file, reason);
}

int Check(int code, const char* operation, const std::filesystem::path& file) {
  if (code >= 0) return code;
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(code, text.data(), text.size());
  Fail(operation, file, text.data());
}

namespace {

// Formats whose purpose is to read other files or network addresses named inside the
// file (playlists, concatenation and segment lists, manifests, image sequences, session
// descriptions, scripts). Nested opens are refused anyway; refusing the format up front
// keeps such a file from opening as an empty or partial movie.
constexpr std::array<std::string_view, 14> kRefusedFormats = {"hls",
                                                              "applehttp",
                                                              "dash",
                                                              "concat",
                                                              "imf",
                                                              "image2",
                                                              "sdp",
                                                              "rtp",
                                                              "rtsp",
                                                              "vobsub",
                                                              "webm_dash_manifest",
                                                              "avisynth",
                                                              "vapoursynth",
                                                              "lavfi"};

bool IsRefusedFormat(const char* names) {
  // A demuxer's name may list several names ("mov,mp4,m4a,3gp,3g2,mj2").
  std::string_view rest(names);
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    for (const auto refused : kRefusedFormats) {
      if (name == refused) return true;
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

// The demuxer's hook for every further file it wants to open (external data
// references, playlist entries, segments): none is allowed.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

struct FreeDictionary {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};
using DictionaryPtr = std::unique_ptr<AVDictionary, FreeDictionary>;

struct FreeUnopenedFormat {
  void operator()(AVFormatContext* format) const { avformat_free_context(format); }
};

// FFmpeg reports damaged input on stderr; the program logs nothing.
void SilenceLibraryLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

bool IsCoverArt(const AVStream* stream) {
  return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

bool CanDecode(const AVStream* stream) {
  const AVCodecParameters* par = stream->codecpar;
  if (!avcodec_find_decoder(par->codec_id)) return false;
  if (par->codec_type == AVMEDIA_TYPE_VIDEO)
    return !IsCoverArt(stream) && par->width > 0 && par->height > 0 && par->format >= 0;
  if (par->codec_type == AVMEDIA_TYPE_AUDIO)
    return par->sample_rate > 0 && par->ch_layout.nb_channels > 0 && par->format >= 0;
  return false;
}

int FindStream(const Input& input, AVMediaType type) {
  // FFmpeg's choice first; when it picks what we cannot use, the first usable stream.
  const int best = av_find_best_stream(input.format.get(), type, -1, -1, nullptr, 0);
  if (best >= 0 && CanDecode(input.format->streams[best])) return best;
  for (unsigned i = 0; i < input.format->nb_streams; ++i) {
    const AVStream* stream = input.format->streams[i];
    if (stream->codecpar->codec_type == type && CanDecode(stream)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

Input OpenInput(const std::filesystem::path& path, StreamProbe probe) {
  SilenceLibraryLog();
  std::error_code error;
  // Also keeps us from blocking on a named pipe or reading a device.
  if (!std::filesystem::is_regular_file(path, error))
    Fail("Opening movie", path, "not a regular file");

  // Taken before the file is read: a file changed while it is probed is then not
  // taken for the one probed.
  const std::shared_ptr<const FileIdentity> file =
      probe == StreamProbe::Full ? IdentifyFile(path) : nullptr;

  Input input;
  input.path = path;
  // The "file:" prefix makes the path a path, whatever it looks like ("http:..").
  const std::string url = "file:" + path.string();

  AVDictionary* raw_options = nullptr;
  av_dict_set(&raw_options, "protocol_whitelist", "file", 0);
  DictionaryPtr io_options(raw_options);
  AVIOContext* raw_io = nullptr;
  raw_options = io_options.release();
  const int opened = avio_open2(&raw_io, url.c_str(), AVIO_FLAG_READ, nullptr, &raw_options);
  io_options.reset(raw_options);
  input.io.reset(raw_io);
  Check(opened, "Opening movie", path);

  const AVInputFormat* format = nullptr;
  Check(av_probe_input_buffer2(input.io.get(), &format, path.string().c_str(), nullptr, 0, 0),
        "Recognising movie", path);
  if (IsRefusedFormat(format->name))
    Fail("Recognising movie", path, std::string("refused format ") + format->name);

  std::unique_ptr<AVFormatContext, FreeUnopenedFormat> unopened(avformat_alloc_context());
  if (!unopened) throw std::bad_alloc();
  unopened->pb = input.io.get();
  unopened->io_open = RefuseNestedOpen;
  raw_options = nullptr;
  av_dict_set(&raw_options, "protocol_whitelist", "file", 0);
  // Reference movies name their media in other files; read only this one.
  av_dict_set(&raw_options, "enable_drefs", "0", 0);
  DictionaryPtr format_options(raw_options);

  AVFormatContext* raw_format = unopened.release();  // freed by FFmpeg when opening fails
  raw_options = format_options.release();
  const int read_header = avformat_open_input(&raw_format, url.c_str(), format, &raw_options);
  format_options.reset(raw_options);
  input.format.reset(raw_format);
  Check(read_header, "Reading movie", path);
  if (probe == StreamProbe::HeaderOnly) return input;
  int video = -1, audio = -1;
  if (TeachProbe(file, *input.format, video, audio)) {
    if (FindVideoStream(input) == video && FindAudioStream(input) == audio) return input;
    // The header alone chooses other streams than the probe did: probe again.
    StopTeaching(file);
    return OpenInput(path, probe);
  }
  Check(avformat_find_stream_info(input.format.get(), nullptr), "Reading movie streams", path);
  RememberProbe(file, *input.format, FindVideoStream(input), FindAudioStream(input));
  return input;
}

int FindVideoStream(const Input& input) { return FindStream(input, AVMEDIA_TYPE_VIDEO); }
int FindAudioStream(const Input& input) { return FindStream(input, AVMEDIA_TYPE_AUDIO); }

std::optional<double> StreamDuration(const Input& input, const AVStream* stream) {
  double seconds = NAN;
  if (stream && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  else if (input.format->duration != AV_NOPTS_VALUE && input.format->duration > 0)
    seconds = static_cast<double>(input.format->duration) / AV_TIME_BASE;
  if (!std::isfinite(seconds) || seconds <= 0.0) return std::nullopt;
  return seconds;
}

int64_t StreamStart(const AVStream* stream) {
  return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
}

MediaSummary Summarise(const Input& input) {
  MediaSummary summary;
  const int video = FindVideoStream(input);
  const int audio = FindAudioStream(input);
  summary.hasVideo = video >= 0;
  summary.hasAudio = audio >= 0;
  const int main = video >= 0 ? video : audio;
  if (main >= 0) summary.duration = StreamDuration(input, input.format->streams[main]);
  return summary;
}

CodecContextPtr OpenDecoder(const Input& input, int index, int threads) {
  const AVStream* stream = input.format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) Fail("Opening decoder", input.path, "no decoder for the stream's codec");
  CodecContextPtr context(avcodec_alloc_context3(codec));
  if (!context) throw std::bad_alloc();
  Check(avcodec_parameters_to_context(context.get(), stream->codecpar), "Opening decoder",
        input.path);
  context->pkt_timebase = stream->time_base;
  if (threads != kNoThreads) {
    context->thread_count = threads;
    context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  }
  Check(avcodec_open2(context.get(), codec, nullptr), "Opening decoder", input.path);
  return context;
}

int ColourMatrix(const AVFrame& frame) {
  // Decoders copy the file's matrix byte into the enum unchecked. Read it as the integer
  // it is, so a value the enum does not name is an unknown matrix, not undefined behaviour.
  std::underlying_type_t<AVColorSpace> matrix = 0;
  static_assert(sizeof matrix == sizeof frame.colorspace);
  std::memcpy(&matrix, &frame.colorspace, sizeof matrix);
  switch (matrix) {
    case AVCOL_SPC_BT709:
      return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
      return SWS_CS_FCC;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
      return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return SWS_CS_BT2020;
    default:
      return (frame.width >= 1280 || frame.height > 576) ? SWS_CS_ITU709 : SWS_CS_ITU601;
  }
}

bool IsFullRange(const AVFrame& frame) {
  switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return frame.color_range == AVCOL_RANGE_JPEG;
  }
}

}  // namespace detail

std::optional<MediaSummary> ProbeMedia(const std::filesystem::path& path) {
  try {
    return detail::Summarise(detail::OpenInput(path));
  } catch (const MovieError&) {
    return std::nullopt;
  }
}

}  // namespace movie
