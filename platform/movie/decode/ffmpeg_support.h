#pragma once
// Private to platform/movie: owners for FFmpeg objects, the one place where FFmpeg error
// codes become text, and the safe way to open a movie file. FFmpeg's own headers stay in
// the .cpp files; here its types are only named.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/movie/decode/decoder.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

namespace movie::detail {

// Bounds shared by every decoder of the folder, so the still and the player agree.
// A time that lands this little (seconds) before a frame's start still shows that frame,
// so times computed in floating point (5 x 6.0 / 6) get the frame they name.
constexpr double kTimeTolerance = 0.001;
// A decoder fed this many packets in a row without giving a frame is stuck on damaged
// data: real decoders hold back a few dozen at most (frame threads plus reordering).
constexpr int kMaxPacketsWithoutFrame = 256;
// Decode errors tolerated in a row (a damaged packet is passed over) before the stream
// counts as ended.
constexpr int kMaxDecodeErrors = 64;

struct FreeIOContext {
  void operator()(AVIOContext* io) const;
};
struct CloseFormatContext {
  void operator()(AVFormatContext* format) const;
};
struct FreeCodecContext {
  void operator()(AVCodecContext* codec) const;
};
struct FreeFrame {
  void operator()(AVFrame* frame) const;
};
struct FreePacket {
  void operator()(AVPacket* packet) const;
};
struct FreeSwsContext {
  void operator()(SwsContext* sws) const;
};
struct FreeSwrContext {
  void operator()(SwrContext* swr) const;
};

using IOContextPtr = std::unique_ptr<AVIOContext, FreeIOContext>;
using FormatContextPtr = std::unique_ptr<AVFormatContext, CloseFormatContext>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, FreeCodecContext>;
using FramePtr = std::unique_ptr<AVFrame, FreeFrame>;
using PacketPtr = std::unique_ptr<AVPacket, FreePacket>;
using SwsContextPtr = std::unique_ptr<SwsContext, FreeSwsContext>;
using SwrContextPtr = std::unique_ptr<SwrContext, FreeSwrContext>;

FramePtr NewFrame();
PacketPtr NewPacket();

// The checkpoint for FFmpeg results: a negative `code` throws MovieError naming the
// operation, the file and FFmpeg's text for the code; otherwise `code` is returned.
int Check(int code, const char* operation, const std::filesystem::path& file);
[[noreturn]] void Fail(const char* operation, const std::filesystem::path& file,
                       const std::string& reason);

// A movie file opened for reading and probed. The file is read through our own file
// context, and the demuxer may open nothing else.
struct Input {
  std::filesystem::path path;
  IOContextPtr io;  // outlives `format`, which reads through it
  FormatContextPtr format;
};

// How much OpenInput learns of the streams: what the file's header says, or also what
// reading and decoding their first packets tells (FFmpeg's stream probe).
enum class StreamProbe { HeaderOnly, Full };

// Opens `path` (a regular file) and reads its stream information. Throws MovieError
// for anything else: a missing file, a directory, a non-movie, a refused format.
Input OpenInput(const std::filesystem::path& path, StreamProbe probe = StreamProbe::Full);

// The best stream of the kind that we can decode (skipping cover art and streams whose
// parameters the probe could not find); -1 when there is none.
int FindVideoStream(const Input& input);
int FindAudioStream(const Input& input);

MediaSummary Summarise(const Input& input);

// Decoding threads: FFmpeg's choice (one per core), or none besides the caller's.
constexpr int kThreadsPerCore = 0;
constexpr int kNoThreads = 1;

// An opened decoder for stream `index` with `threads` frame and slice threads
// (kThreadsPerCore, kNoThreads or a count). Throws MovieError.
CodecContextPtr OpenDecoder(const Input& input, int index, int threads);

// Seconds from the stream's start to its end; nullopt when neither stream nor file
// says. `stream` belongs to `input`.
std::optional<double> StreamDuration(const Input& input, const AVStream* stream);

// The stream's first presentation time in its own time base (0 when unknown).
int64_t StreamStart(const AVStream* stream);

// The YUV -> RGB matrix of a frame, as swscale names it (SWS_CS_*). An untagged frame
// is taken as players take it: BT.709 for high definition, BT.601 below.
int ColourMatrix(const AVFrame& frame);
// Whether a YUV frame uses the full 0..255 range (JPEG pixel formats or a range tag).
bool IsFullRange(const AVFrame& frame);

}  // namespace movie::detail
