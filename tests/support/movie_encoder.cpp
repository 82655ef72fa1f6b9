/*
 * Writes test media with FFmpeg. A Writer wraps one output container with an optional video track
 * and an optional audio track, and is driven in the order AddVideo/AddAudio, Start, frames,
 * Finish: encoders are opened as streams are added, before the header is written, and flushed
 * before the trailer. Each video frame is painted into an RGBA buffer by the caller's painter,
 * converted by swscale to the encoder's pixel format and encoded, and a sine tone is generated up
 * to the end of that frame. Beside that, it builds a one-picture MPEG-2 program stream bit by bit,
 * and writes, cuts or overwrites files with seeded random bytes; every libav failure becomes a
 * std::runtime_error naming the step.
 */
#include "tests/support/movie_encoder.h"

#include <QImage>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace testenc {

namespace {

// The I/O context is closed only when the format uses a file, the same test Start makes before
// opening one.
struct CloseOutput {
  void operator()(AVFormatContext* c) const {
    if (!(c->oformat->flags & AVFMT_NOFILE)) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};
struct FreeCodec {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FreeFrame {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct FreePacket {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FreeSws {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Non-negative codes come back unchanged for the caller to use; a negative one is turned into text
// by av_strerror and thrown.
int Check(int code, const char* what) {
  if (code < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    throw std::runtime_error(std::string("movie encoder: ") + what + ": " + text);
  }
  return code;
}

template <typename T>
T* Need(T* object, const char* what) {
  if (!object) throw std::runtime_error(std::string("movie encoder: ") + what);
  return object;
}

// The fallback value covers an enum value outside the listed cases.
AVCodecID CodecId(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::FFV1:
      return AV_CODEC_ID_FFV1;
    case VideoCodec::UtVideo:
      return AV_CODEC_ID_UTVIDEO;
    case VideoCodec::PNG:
      return AV_CODEC_ID_PNG;
    case VideoCodec::H264:
      return AV_CODEC_ID_H264;
    case VideoCodec::MPEG2:
      return AV_CODEC_ID_MPEG2VIDEO;
    case VideoCodec::VP9:
      return AV_CODEC_ID_VP9;
    case VideoCodec::MJPEG:
      return AV_CODEC_ID_MJPEG;
  }
  return AV_CODEC_ID_NONE;
}

// The first of the formats we prefer that the encoder takes: planar or packed RGB for
// the lossless codecs (exact colours), 4:2:0 for H.264.
AVPixelFormat PickPixelFormat(const AVCodec* codec) {
  // MJPEG, MPEG-2 and VP9 get a fixed format without checking the encoder's list; MJPEG takes the
  // full-range J variant.
  if (codec->id == AV_CODEC_ID_MJPEG) return AV_PIX_FMT_YUVJ420P;
  if (codec->id == AV_CODEC_ID_MPEG2VIDEO || codec->id == AV_CODEC_ID_VP9)
    return AV_PIX_FMT_YUV420P;
  const AVPixelFormat preferred[] = {AV_PIX_FMT_GBRP, AV_PIX_FMT_0RGB32, AV_PIX_FMT_RGB32,
                                     AV_PIX_FMT_RGB24, AV_PIX_FMT_YUV420P};
  for (const AVPixelFormat want : preferred) {
    // The outer loop walks our preferences and the inner one the encoder's list, so the earliest
    // preference wins whatever order the encoder lists them in; a null list matches nothing and
    // ends in the throw.
    for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f) {
      if (*f == want) return want;
    }
  }
  throw std::runtime_error(std::string("movie encoder: no usable pixel format for ") + codec->name);
}

// One stream being written: its encoder and the frame handed to it.
struct Track {
  std::unique_ptr<AVCodecContext, FreeCodec> encoder;
  AVStream* stream = nullptr;
  std::unique_ptr<AVFrame, FreeFrame> frame{av_frame_alloc()};
  // The time of the next frame, counted in frames for video and in samples for audio.
  int64_t next_pts = 0;
  int64_t frame_duration = 1;  // in the encoder's time base
};

class Writer {
 public:
  // The path is kept because Start opens the file later.
  explicit Writer(const std::filesystem::path& path) : path_(path) {
    // The encoders' statistics are noise in test and build output; errors still show.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* raw = nullptr;
    // With no format and no format name given, libav picks the container from the path's
    // extension; an unknown extension fails here.
    Check(avformat_alloc_output_context2(&raw, nullptr, nullptr, path.string().c_str()),
          "choosing the container");
    output_.reset(raw);
  }

  void AddVideo(const VideoSettings& v) {
    const AVCodec* codec = Need(avcodec_find_encoder(CodecId(v.codec)), "no video encoder");
    video_.encoder.reset(Need(avcodec_alloc_context3(codec), "out of memory"));
    AVCodecContext* c = video_.encoder.get();
    c->width = v.width;
    c->height = v.height;
    // The time base is one frame, so pts count frames; with fpsNum 25 and fpsDen 1 each step is 40
    // ms.
    c->time_base = AVRational{v.fpsDen, v.fpsNum};
    c->framerate = AVRational{v.fpsNum, v.fpsDen};
    c->pix_fmt = PickPixelFormat(codec);
    c->sample_aspect_ratio = AVRational{v.sarNum, v.sarDen};
    // Frame i gets pts startFrames + i.
    video_.next_pts = v.startFrames;
    // Only H.264 gets keyframe spacing, B-frames and colour tags; gop_size and keyint_min are
    // equal and scenecut=0 keeps x264 from adding keyframes of its own, so keyframes come every
    // interval.
    if (v.codec == VideoCodec::H264) {
      c->gop_size = v.keyframeInterval;
      c->keyint_min = v.keyframeInterval;
      c->max_b_frames = v.bFrames;
      c->color_range = v.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
      c->colorspace = v.bt709 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
      c->color_primaries = v.bt709 ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
      c->color_trc = v.bt709 ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
      av_opt_set(c->priv_data, "preset", v.preset.c_str(), 0);
      av_opt_set(c->priv_data, "x264-params", "scenecut=0", 0);
    }
    // libvpx is set to its realtime deadline and cpu-used 8, its fastest speed settings.
    if (v.codec == VideoCodec::VP9) {
      av_opt_set(c->priv_data, "deadline", "realtime", 0);
      av_opt_set_int(c->priv_data, "cpu-used", 8, 0);
    }
    // Through the option, which takes any integer, as a file's byte may be.
    if (v.matrixCode >= 0) av_opt_set_int(c, "colorspace", v.matrixCode, 0);
    // The encoder is opened inside AddStream, so every encoder field above must be set before this
    // call.
    video_.stream = AddStream(video_);
    video_.stream->sample_aspect_ratio = c->sample_aspect_ratio;
    if (v.rotation != 0) {
      // Side data of nine 32-bit values, the display matrix av_display_rotation_set fills.
      auto* matrix = reinterpret_cast<int32_t*>(Need(
          av_stream_new_side_data(video_.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)),
          "out of memory"));
      // Takes the clockwise angle (FFmpeg reads it back as the counter-clockwise -angle).
      av_display_rotation_set(matrix, v.rotation);
    }
    AVFrame* f = video_.frame.get();
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
    // The frame's planes are allocated once; AddFrame reuses them after av_frame_make_writable.
    Check(av_frame_get_buffer(f, 0), "allocating a video frame");
    // The same size in and out, so swscale only converts RGBA to the encoder's format; the
    // accurate-rounding and full-chroma flags keep colours as close as that format allows.
    scaler_.reset(Need(
        sws_getContext(v.width, v.height, AV_PIX_FMT_RGBA, v.width, v.height, c->pix_fmt,
                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP,
                       nullptr, nullptr, nullptr),
        "no colour converter"));
    if (v.codec == VideoCodec::H264) {
      // Only for H.264: the YUV side gets the matrix and range the stream is tagged with, the RGBA
      // side stays full range, with brightness 0 and contrast and saturation 1.0 in 16.16 fixed
      // point.
      const int* matrix = sws_getCoefficients(v.bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
      sws_setColorspaceDetails(scaler_.get(), matrix, 1, matrix, v.fullRange ? 1 : 0, 0, 1 << 16,
                               1 << 16);
    }
    // One RGBA buffer serves every frame; it starts as zeros and is never cleared, so pixels a
    // painter skips keep the previous frame's values.
    rgba_.assign(static_cast<size_t>(v.width) * v.height * 4, 0);
  }

  void AddAudio(const AudioSettings& a) {
    // Any codec other than AAC is written as 16-bit little-endian PCM.
    const AVCodecID id = a.codec == AudioCodec::AAC ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_S16LE;
    const AVCodec* codec = Need(avcodec_find_encoder(id), "no audio encoder");
    audio_.encoder.reset(Need(avcodec_alloc_context3(codec), "out of memory"));
    AVCodecContext* c = audio_.encoder.get();
    c->sample_rate = a.sampleRate;
    c->sample_fmt = a.codec == AudioCodec::AAC ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    // The time base is one sample, so audio pts count samples.
    c->time_base = AVRational{1, a.sampleRate};
    c->bit_rate = 128000;
    av_channel_layout_default(&c->ch_layout, a.channels);
    audio_.stream = AddStream(audio_);
    AVFrame* f = audio_.frame.get();
    f->format = c->sample_fmt;
    f->sample_rate = c->sample_rate;
    // The encoder's frame size is read after AddStream opened it; an encoder that reports none
    // gets 1024 samples a frame.
    f->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
    // A packet with no duration is given one frame of samples (see Encode).
    audio_.frame_duration = f->nb_samples;
    Check(av_channel_layout_copy(&f->ch_layout, &c->ch_layout), "audio layout");
    Check(av_frame_get_buffer(f, 0), "allocating an audio frame");
    // Kept for WriteSoundUntil, which reads the rate, the channel count and the frequency.
    sound_ = a;
  }

  // Must follow the tracks, since the header describes their streams; indexFirst asks the muxer
  // for faststart, the index before the data.
  void Start(bool indexFirst = false) {
    if (!(output_->oformat->flags & AVFMT_NOFILE))
      Check(avio_open(&output_->pb, path_.string().c_str(), AVIO_FLAG_WRITE), "creating the file");
    AVDictionary* options = nullptr;
    if (indexFirst) av_dict_set(&options, "movflags", "+faststart", 0);
    // Held in a local so the options are freed before Check can throw.
    const int written = avformat_write_header(output_.get(), &options);
    av_dict_free(&options);
    Check(written, "writing the header");
  }

  void AddFrame(const FramePainter& paint, int index) {
    AVCodecContext* c = video_.encoder.get();
    // The painter gets a view of the shared buffer with a stride of width*4 bytes.
    paint(index, RGBAFrame{rgba_.data(), c->width, c->height, c->width * 4});
    // The encoder may still hold a reference to the previous frame's buffers; making the frame
    // writable gives it its own before swscale overwrites them.
    Check(av_frame_make_writable(video_.frame.get()), "video frame");
    const uint8_t* planes[1] = {rgba_.data()};
    const int strides[1] = {c->width * 4};
    sws_scale(scaler_.get(), planes, strides, 0, c->height, video_.frame->data,
              video_.frame->linesize);
    // Post-increment: next_pts is now the end of this frame, which the audio catch-up below uses.
    video_.frame->pts = video_.next_pts++;
    Encode(video_, video_.frame.get());
    // Sound up to the end of this frame, so the streams interleave.
    if (audio_.encoder)
      WriteSoundUntil(av_q2d(c->time_base) * static_cast<double>(video_.next_pts));
  }

  // Writes whole audio frames while the next one starts before `seconds`, so sound may run up to a
  // frame past it; at 48000 Hz and 1024 samples, 0.04 s (1920 samples) takes frames at 0 and 1024
  // and stops at 2048.
  void WriteSoundUntil(double seconds) {
    AVFrame* f = audio_.frame.get();
    while (static_cast<double>(audio_.next_pts) / sound_.sampleRate < seconds) {
      Check(av_frame_make_writable(f), "audio frame");
      for (int i = 0; i < f->nb_samples; ++i) {
        const double t = static_cast<double>(audio_.next_pts + i) / sound_.sampleRate;
        // A half-scale sine; time comes from the absolute sample number, so the wave runs on
        // without a break from frame to frame.
        const double value = 0.5 * std::sin(2.0 * std::numbers::pi * sound_.frequency * t);
        for (int ch = 0; ch < sound_.channels; ++ch) {
          // Planar float puts each channel in its own plane; packed S16 interleaves the channels
          // in data[0], scaled to plus or minus 32767.
          if (f->format == AV_SAMPLE_FMT_FLTP)
            reinterpret_cast<float*>(f->extended_data[ch])[i] = static_cast<float>(value);
          else
            reinterpret_cast<int16_t*>(f->data[0])[i * sound_.channels + ch] =
                static_cast<int16_t>(std::lround(value * 32767.0));
        }
      }
      f->pts = audio_.next_pts;
      audio_.next_pts += f->nb_samples;
      Encode(audio_, f);
    }
  }

  // A null frame flushes each encoder, draining the packets it still holds before the trailer is
  // written.
  void Finish() {
    if (video_.encoder) Encode(video_, nullptr);
    if (audio_.encoder) Encode(audio_, nullptr);
    Check(av_write_trailer(output_.get()), "writing the trailer");
  }

 private:
  // The global-header flag must be set before the encoder opens, for containers that ask for it;
  // the opened encoder's parameters are then copied to the stream.
  AVStream* AddStream(Track& track) {
    AVStream* stream = Need(avformat_new_stream(output_.get(), nullptr), "out of memory");
    if (output_->oformat->flags & AVFMT_GLOBALHEADER)
      track.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(track.encoder.get(), track.encoder->codec, nullptr), "opening an encoder");
    Check(avcodec_parameters_from_context(stream->codecpar, track.encoder.get()), "parameters");
    // The muxer may change this when the header is written; Encode rescales each packet to the
    // stream's time base at that point.
    stream->time_base = track.encoder->time_base;
    return stream;
  }

  // Sends one frame, or null to flush, then drains every packet ready; EAGAIN means more input is
  // wanted and EOF that the flush is done.
  void Encode(Track& track, const AVFrame* frame) {
    Check(avcodec_send_frame(track.encoder.get(), frame), "encoding");
    for (;;) {
      const int got = avcodec_receive_packet(track.encoder.get(), packet_.get());
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
      Check(got, "encoding");
      // Containers give the last frame its time only from its packet's duration.
      if (packet_->duration <= 0) packet_->duration = track.frame_duration;
      // From frame or sample units into the stream's time base.
      av_packet_rescale_ts(packet_.get(), track.encoder->time_base, track.stream->time_base);
      packet_->stream_index = track.stream->index;
      // The interleaved write takes over the packet's data and leaves packet_ blank for the next
      // receive.
      Check(av_interleaved_write_frame(output_.get(), packet_.get()), "writing a packet");
    }
  }

  std::filesystem::path path_;
  std::unique_ptr<AVFormatContext, CloseOutput> output_;
  Track video_;
  Track audio_;
  AudioSettings sound_;
  std::unique_ptr<SwsContext, FreeSws> scaler_;
  std::vector<uint8_t> rgba_;
  // One packet, reused for every receive.
  std::unique_ptr<AVPacket, FreePacket> packet_{av_packet_alloc()};
};

}  // namespace

// Frames are painted with indices 0..frames-1 whatever startFrames is; startFrames offsets only
// their pts.
void WriteMovie(const std::filesystem::path& path, const VideoSettings& video,
                const FramePainter& paint, const std::optional<AudioSettings>& audio) {
  Writer writer(path);
  writer.AddVideo(video);
  if (audio) writer.AddAudio(*audio);
  writer.Start(video.indexFirst);
  for (int i = 0; i < video.frames; ++i) writer.AddFrame(paint, i);
  writer.Finish();
}

void WriteMovie(const std::filesystem::path& path, const VideoSettings& video,
                const std::vector<gui::PictureRef>& pictures,
                const std::optional<AudioSettings>& audio) {
  // The frame count comes from the pictures, overriding video.frames.
  VideoSettings settings = video;
  settings.frames = static_cast<int>(pictures.size());
  WriteMovie(
      path, settings,
      [&](int index, const RGBAFrame& frame) {
        // Converted to non-premultiplied RGBA8888, the byte order the frame buffer uses, so rows
        // copy straight across.
        const QImage image = pictures[index]->Image().convertToFormat(QImage::Format_RGBA8888);
        if (image.width() != frame.width || image.height() != frame.height)
          throw std::runtime_error("movie encoder: a picture of the wrong size");
        // Copied row by row, as the QImage and the frame keep their own strides.
        for (int y = 0; y < frame.height; ++y)
          std::copy_n(image.constScanLine(y), frame.width * 4, frame.At(0, y));
      },
      audio);
}

// An audio-only file in the container the path names, with the tone written up to audio.seconds,
// rounded up to whole audio frames.
void WriteAudio(const std::filesystem::path& path, const AudioSettings& audio) {
  Writer writer(path);
  writer.AddAudio(audio);
  writer.Start();
  writer.WriteSoundUntil(audio.seconds);
  writer.Finish();
}

namespace {

// MSB-first bit writer for the hand-made MPEG-2 stream.
class Bits {
 public:
  // Appends the low `count` bits of value, most significant first; higher bits are dropped.
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1) != 0);
  }
  // Pads with zeros to a byte boundary first, as each start code must begin on one.
  void StartCode(uint8_t code) {
    while (bits_.size() % 8 != 0) bits_.push_back(false);
    Put(0x000001, 24);
    Put(code, 8);
  }
  // Zero-pads the last byte and packs eight bits a char, the first bit in the top one.
  std::string Bytes() {
    while (bits_.size() % 8 != 0) bits_.push_back(false);
    std::string out(bits_.size() / 8, '\0');
    for (std::size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i]) out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
    return out;
  }

 private:
  std::vector<bool> bits_;
};

}  // namespace

// Builds the elementary stream of one intra picture field by field, then wraps it in a pack header
// and one video PES packet. Width and height keep their low 12 bits in the sequence header and the
// bits above in the extension; aspectCode is written as given into 4 bits, so only its low four
// count.
void WriteTinyMpeg2(const std::filesystem::path& path, int width, int height, int aspectCode) {
  Bits es;
  es.StartCode(0xB3);  // sequence header: size, aspect, 25 frames/s, bit rate, VBV
  es.Put(width & 0xFFF, 12), es.Put(height & 0xFFF, 12), es.Put(aspectCode, 4), es.Put(3, 4);
  es.Put(1000, 18), es.Put(1, 1), es.Put(112, 10), es.Put(0, 3);
  es.StartCode(0xB5);  // sequence extension: main profile, 4:2:0, the size's high bits
  es.Put(1, 4), es.Put(0x44, 8), es.Put(1, 1), es.Put(1, 2), es.Put(width >> 12, 2);
  es.Put(height >> 12, 2), es.Put(0, 12), es.Put(1, 1), es.Put(0, 8), es.Put(1, 1), es.Put(0, 7);
  es.StartCode(0x00);  // an intra picture
  es.Put(0, 10), es.Put(1, 3), es.Put(0xFFFF, 16), es.Put(0, 1);
  es.StartCode(0xB5);  // picture coding extension: a progressive frame
  es.Put(8, 4), es.Put(0xFFFF, 16), es.Put(0, 2), es.Put(3, 2), es.Put(0b0100000110, 10);
  es.StartCode(0x01);  // one slice of one macroblock: every block DC 0, no AC
  es.Put(1, 5), es.Put(0, 1), es.Put(0b11, 2);
  for (int block = 0; block < 4; ++block) es.Put(0b10010, 5);
  for (int block = 0; block < 2; ++block) es.Put(0b0010, 4);
  const std::string video = es.Bytes();

  // A pack header, then the picture in one packet with a presentation time.
  std::string file("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x01\x89\xC3\xF8", 14);
  const uint64_t pts = 3600;
  // The 33-bit pts is spread over five bytes in groups of 3, 15 and 15 bits, each group followed
  // by a marker bit of 1.
  const char time[5] = {
      static_cast<char>(0x21 | ((pts >> 29) & 0x0E)), static_cast<char>((pts >> 22) & 0xFF),
      static_cast<char>(((pts >> 14) & 0xFE) | 1), static_cast<char>((pts >> 7) & 0xFF),
      static_cast<char>(((pts << 1) & 0xFE) | 1)};
  // The PES length counts the bytes after the length field: three header bytes, five time bytes
  // and the picture; it is stored in two bytes, so the picture must stay under 65528 bytes.
  const std::size_t length = 3 + sizeof time + video.size();
  file += std::string("\x00\x00\x01\xE0", 4);
  file += static_cast<char>(length >> 8);
  file += static_cast<char>(length & 0xFF);
  file += std::string("\x80\x80\x05", 3);
  file.append(time, sizeof time);
  file += video;
  WriteText(path, file);
}

void WriteEmpty(const std::filesystem::path& path) { WriteText(path, ""); }

// Binary and truncating, so any existing file is replaced; a failure shows only in the stream
// state after the write.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("movie encoder: cannot write " + path.string());
}

// The same seed and size give the same bytes, so a failing case repeats.
void WriteGarbage(const std::filesystem::path& path, std::size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  std::string data(bytes, '\0');
  for (char& c : data) c = static_cast<char>(random() & 0xFF);
  WriteText(path, data);
}

// Keeps floor(size * fraction) bytes; 0.5 of a 1001-byte file leaves 500.
void Truncate(const std::filesystem::path& path, double fraction) {
  const auto size = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size * fraction));
}

// Overwrites bytes from `from` up to `to` in place with seeded random bytes, leaving the size
// unchanged; when `to` is not above `from`, nothing is written.
void Scramble(const std::filesystem::path& path, double fromFraction, double toFraction,
              unsigned seed) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  const auto size = static_cast<double>(std::filesystem::file_size(path));
  const auto from = static_cast<std::streamoff>(size * fromFraction);
  const auto to = static_cast<std::streamoff>(size * toFraction);
  std::mt19937 random(seed);
  file.seekp(from);
  for (std::streamoff i = from; i < to; ++i) file.put(static_cast<char>(random() & 0xFF));
  // Checked once after the loop; a failed open or seek makes every put fail and ends here.
  if (!file) throw std::runtime_error("movie encoder: cannot scramble " + path.string());
}

}  // namespace testenc
