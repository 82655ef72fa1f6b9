#pragma once
// FFmpeg's stream probe reads and decodes a movie's first packets, 40-80 ms for a
// 1080p H.264 or a 1024 x 1024 lossless movie. A movie is opened again for every
// processing run and by each of the player's decoders, so what the probe found is kept
// and given to the same file opened by its header alone.

#include <cstdint>
#include <filesystem>
#include <memory>

struct AVCodecParameters;
struct AVFormatContext;
struct AVStream;

namespace movie::detail {

// What the probe found of one stream.
class StreamFacts {
 public:
  explicit StreamFacts(const AVStream& probed);
  StreamFacts(StreamFacts&&) noexcept;
  ~StreamFacts();

  // Whether `stream` is this stream as the file's header describes it.
  bool Match(const AVStream& stream) const;
  // Gives `stream` what the probe found, so it decodes and keeps time as the probed
  // stream does.
  bool Teach(AVStream& stream) const;

 private:
  struct FreeParameters {
    void operator()(AVCodecParameters* parameters) const;
  };
  std::unique_ptr<AVCodecParameters, FreeParameters> parameters_;
  int time_base_[2];
  int average_rate_[2];
  int base_rate_[2];
  int aspect_[2];
  int64_t start_;
  int64_t duration_;
  int64_t frames_;
};

// The identity of the file at a path when it was looked at: a file written or replaced
// since is another file.
struct FileIdentity;

// The identity of the file at `path` now; nullptr when it cannot be looked at.
std::shared_ptr<const FileIdentity> IdentifyFile(const std::filesystem::path& path);

// Keeps what the probe found of the file `probed` was read from (the last file only).
// Movies whose times need the demuxer's own reading (MPEG program and transport
// streams) are not kept.
// `video` and `audio` are the streams chosen from the probed file.
void RememberProbe(const std::shared_ptr<const FileIdentity>& file, const AVFormatContext& probed,
                   int video, int audio);

// Gives `opened`, the file opened by its header alone, what its probe found, when that
// is kept and its header's streams are the probed ones; false (and `opened` untouched)
// otherwise. `video` and `audio` become the streams chosen from the probed file.
bool TeachProbe(const std::shared_ptr<const FileIdentity>& file, AVFormatContext& opened,
                int& video, int& audio);

// Keeps from teaching `file` again: its taught streams did not choose as the probed ones.
void StopTeaching(const std::shared_ptr<const FileIdentity>& file);

// Drops what is kept.
void ForgetProbe();

}  // namespace movie::detail
