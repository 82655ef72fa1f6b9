#pragma once
// Low-level movie decoding on FFmpeg: one video stream decoded to pictures as they are
// displayed, and one audio stream decoded to interleaved PCM.
//
// Movies are outside input. Every file is opened through the file protocol alone and
// formats that name other files or addresses (playlists, concatenation lists, reference
// movies, image sequences) are refused, so a file's content never makes us open anything
// else. A damaged file gives a MovieError or a failed decode, never a crash or a hang.
//
// Times: each decoder keeps times as presentation timestamps (pts) in its stream's time
// base. The stream's own start is time 0 seconds; ToSeconds and ToPts convert.
// A decoder is used from one thread at a time; FFmpeg runs its own decoding threads.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/picture.h"

namespace movie {

// The one error type of the movie layer: what was being done, to which file, and why
// (FFmpeg's own text for its error codes).
class MovieError : public std::runtime_error {
 public:
  MovieError(std::string operation, std::filesystem::path file, std::string reason);

  const std::string& Operation() const { return operation_; }
  const std::filesystem::path& File() const { return file_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string operation_;
  std::filesystem::path file_;
  std::string reason_;
};

// A time base: one tick is num / den seconds.
struct TimeBase {
  int num = 0;
  int den = 1;
};

// What a file holds, found without decoding more than the first packets of each stream.
struct MediaSummary {
  bool hasVideo = false;  // a video stream whose codec we can decode
  bool hasAudio = false;  // an audio stream whose codec we can decode
  // Seconds from the first to the end of the last frame; nullopt when the file does
  // not say.
  std::optional<double> duration;
};

// Summarises `path`; nullopt when FFmpeg cannot open it as a movie (or it is refused as
// a format that names other files). Never throws.
std::optional<MediaSummary> ProbeMedia(const std::filesystem::path& path);

// Decodes the best video stream of a file, frame by frame, with exact seeking.
class VideoDecoder {
 public:
  // Opens the file's best video stream; throws MovieError when the file does not open,
  // has no decodable video stream, or is a refused format.
  static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& path);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  const std::filesystem::path& Path() const;
  // What the whole file holds (its audio too), as ProbeMedia tells it.
  const MediaSummary& Summary() const;

  // Size of the frames as displayed: sample aspect ratio applied (to the width), then
  // the rotation. Pictures and RGBA frames come out at this size. 0 x 0 when the frames
  // are too large to take (over 16384 on a side or 8192 x 8192 pixels, coded or
  // displayed): then there are no pictures.
  int Width() const;
  int Height() const;
  // The display rotation, clockwise, in degrees: 0, 90, 180 or 270.
  int Rotation() const;
  // Frames per second: the stream's average, or a common 25 when the file does not say.
  double FrameRate() const;
  // Seconds from the stream's start to the end of its last frame; nullopt when unknown.
  std::optional<double> Duration() const;

  TimeBase StreamTimeBase() const;
  // Seconds from the stream's start <-> pts in the stream's time base. A time becomes
  // the tick it lies in (see SecondsToTicks in stream_decoder.h).
  double ToSeconds(int64_t pts) const;
  int64_t ToPts(double seconds) const;

  // Makes the current frame the one shown at `seconds`: the last frame whose
  // presentation time is at or before it (within a 1 ms tolerance), the first frame for
  // times before the start, the last frame for times past the end. Decodes forward
  // from the current frame when the target lies ahead in the same group of pictures,
  // otherwise seeks to the keyframe before and decodes forward.
  // False when no frame could be decoded; then there is no current frame.
  bool SeekTo(double seconds);

  // The times SeekTo will be asked for next, in that order: their frames are decoded
  // ahead, in parallel, on decoders of their own, each converted to its picture there,
  // and SeekTo to one of them waits for its frame instead of decoding. Frames decoded
  // ahead are also offered to the other decoders of the file (the player's). Replaces
  // the times given before; an empty list stops decoding ahead. Nothing is decoded
  // ahead when the frames are too large to take.
  void DecodeAhead(const std::vector<double>& seconds);

  // Advances to the next frame in presentation order (playback). False at the end of
  // the stream or when decoding fails; the current frame is then kept.
  bool DecodeNext();

  bool HasFrame() const;
  // The current frame's pts (stream time base) and its time in seconds.
  int64_t FramePts() const;
  double FrameTime() const;

  // A new picture of the current frame, Width() x Height(), opaque; nil when there is
  // no current frame or it cannot be converted. Each call makes a new picture.
  gui::PictureRef FramePicture() const;
  // The current frame as an opaque ARGB32 premultiplied image, Width() x Height(), the
  // pixels FramePicture shows (shared with it); null when there is no current frame or
  // it cannot be converted.
  QImage FrameImage() const;
  // Writes the current frame as straight RGBA bytes (R, G, B, A per pixel, opaque),
  // Height() rows of Width() pixels, `stride` bytes apart. False when there is no
  // current frame or it cannot be converted.
  bool FrameToRGBA(uint8_t* dst, std::ptrdiff_t stride) const;

 private:
  struct State;
  explicit VideoDecoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

enum class SampleFormat { Float32, Int16 };

// Decodes the best audio stream of a file to interleaved PCM at a requested rate and
// channel count (resampled and remixed as needed).
class AudioDecoder {
 public:
  // Opens the file's best audio stream; throws MovieError when it does not open or has
  // no decodable audio stream.
  static std::unique_ptr<AudioDecoder> Open(const std::filesystem::path& path, int sampleRate,
                                            int channels, SampleFormat format);
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  int SampleRate() const;
  int Channels() const;
  SampleFormat Format() const;
  // Bytes of one sample frame (all channels).
  int BytesPerFrame() const;
  std::optional<double> Duration() const;

  // The next Read starts at `seconds` from the stream's start (clamped to 0).
  // False when the stream cannot be sought.
  bool SeekTo(double seconds);

  // Writes up to `maxFrames` sample frames into `dst` (BytesPerFrame() each); returns
  // how many were written: fewer only at the end of the stream, 0 after it.
  int Read(void* dst, int maxFrames);

 private:
  struct State;
  explicit AudioDecoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace movie
