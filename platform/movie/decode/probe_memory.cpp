/*
 * Keeps, in one process-wide slot under a mutex, what FFmpeg's stream probe found for the last
 * file remembered, and copies it into a later opening of that same file made from its header
 * alone. RememberProbe snapshots each stream as StreamFacts (codec parameters, time base, rates,
 * aspect, start, length, frame count), together with the file's start, duration, bit rate and
 * chosen stream indices. TeachProbe checks the file's identity, then the stream count and each
 * stream's Match, and only then writes the snapshot back. StopTeaching marks the kept file so that
 * it is probed at every later opening, and ForgetProbe empties the slot.
 */
#include "platform/movie/decode/probe_memory.h"

#include <sys/stat.h>

#include <mutex>
#include <new>
#include <optional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace movie::detail {

namespace {

// Rationals are held as {num, den} int pairs, the form of the class's fields; Put and Get convert
// each way without reducing.
void Put(int (&pair)[2], AVRational value) {
  pair[0] = value.num;
  pair[1] = value.den;
}
AVRational Get(const int (&pair)[2]) { return AVRational{pair[0], pair[1]}; }

}  // namespace

void StreamFacts::FreeParameters::operator()(AVCodecParameters* parameters) const {
  avcodec_parameters_free(&parameters);
}

// The codec parameters are copied out of the probed stream, so they outlive the probed context; a
// failed allocation or copy throws bad_alloc, and no half-made fact is kept.
StreamFacts::StreamFacts(const AVStream& probed)
    : parameters_(avcodec_parameters_alloc()),
      start_(probed.start_time),
      duration_(probed.duration),
      frames_(probed.nb_frames) {
  if (!parameters_ || avcodec_parameters_copy(parameters_.get(), probed.codecpar) < 0)
    throw std::bad_alloc();
  Put(time_base_, probed.time_base);
  Put(average_rate_, probed.avg_frame_rate);
  Put(base_rate_, probed.r_frame_rate);
  Put(aspect_, probed.sample_aspect_ratio);
}

StreamFacts::StreamFacts(StreamFacts&&) noexcept = default;
StreamFacts::~StreamFacts() = default;

// Compares only codec type, codec id and time base; everything else is what Teach overwrites.
bool StreamFacts::Match(const AVStream& stream) const {
  return stream.codecpar->codec_type == parameters_->codec_type &&
         stream.codecpar->codec_id == parameters_->codec_id &&
         av_cmp_q(stream.time_base, Get(time_base_)) == 0;
}

// Overwrites the stream's rates, aspect, start, length, frame count and all of its codec
// parameters; false only when the parameter copy fails.
bool StreamFacts::Teach(AVStream& stream) const {
  stream.avg_frame_rate = Get(average_rate_);
  stream.r_frame_rate = Get(base_rate_);
  stream.sample_aspect_ratio = Get(aspect_);
  stream.start_time = start_;
  stream.duration = duration_;
  stream.nb_frames = frames_;
  return avcodec_parameters_copy(stream.codecpar, parameters_.get()) >= 0;
}

// Two looks at a path are the same file only when path, device, inode, size and both the
// modification and status-change times agree to the nanosecond, so a file rewritten in place or
// replaced by a rename compares unequal.
struct FileIdentity {
  std::filesystem::path path;
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  timespec changed;

  bool operator==(const FileIdentity& other) const {
    const auto same = [](const timespec& a, const timespec& b) {
      return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return path == other.path && device == other.device && inode == other.inode &&
           size == other.size && same(modified, other.modified) && same(changed, other.changed);
  }
};

std::shared_ptr<const FileIdentity> IdentifyFile(const std::filesystem::path& path) {
  struct stat status {};
  // A failed stat gives nullptr, and every function below then does nothing (TeachProbe returns
  // false).
  if (stat(path.c_str(), &status) != 0) return nullptr;
  return std::make_shared<const FileIdentity>(FileIdentity{
      path, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim});
}

namespace {

struct ProbedFile {
  FileIdentity file;
  std::vector<StreamFacts> streams;
  int64_t start;
  int64_t duration;
  int64_t bit_rate;
  int video;
  int audio;
  // False once its header alone has chosen other streams than the probe: the file is
  // then probed at every opening.
  bool teachable = true;
};

std::mutex memory_mutex;
std::optional<ProbedFile> memory;  // under memory_mutex

}  // namespace

void RememberProbe(const std::shared_ptr<const FileIdentity>& file, const AVFormatContext& probed,
                   int video, int audio) {
  // The streams are copied before the lock is taken, so the lock covers only the check and the
  // swap.
  if (!file || (probed.iformat->flags & AVFMT_TS_DISCONT) != 0) return;
  ProbedFile kept{*file, {}, probed.start_time, probed.duration, probed.bit_rate, video, audio};
  kept.streams.reserve(probed.nb_streams);
  for (unsigned i = 0; i < probed.nb_streams; ++i) kept.streams.emplace_back(*probed.streams[i]);
  std::lock_guard lock(memory_mutex);
  // A file already marked unteachable keeps its mark: replacing it here would set teachable back
  // to true, and its header would be taught again.
  if (memory && memory->file == *file && !memory->teachable) return;
  memory = std::move(kept);
}

bool TeachProbe(const std::shared_ptr<const FileIdentity>& file, AVFormatContext& opened,
                int& video, int& audio) {
  std::lock_guard lock(memory_mutex);
  // Every check (identity, stream count, each stream's Match) runs before the first Teach, so a
  // mismatch returns with `opened` unchanged.
  if (!file || !memory || !(memory->file == *file) || !memory->teachable) return false;
  if (opened.nb_streams != memory->streams.size()) return false;
  for (unsigned i = 0; i < opened.nb_streams; ++i) {
    if (!memory->streams[i].Match(*opened.streams[i])) return false;
  }
  for (unsigned i = 0; i < opened.nb_streams; ++i) {
    // A failed copy throws bad_alloc; the streams before it have been taught already.
    if (!memory->streams[i].Teach(*opened.streams[i])) throw std::bad_alloc();
  }
  opened.start_time = memory->start;
  opened.duration = memory->duration;
  opened.bit_rate = memory->bit_rate;
  video = memory->video;
  audio = memory->audio;
  return true;
}

// Marks the slot only when it holds this same file; any other kept file stays teachable.
void StopTeaching(const std::shared_ptr<const FileIdentity>& file) {
  std::lock_guard lock(memory_mutex);
  if (file && memory && memory->file == *file) memory->teachable = false;
}

void ForgetProbe() {
  std::lock_guard lock(memory_mutex);
  memory.reset();
}

}  // namespace movie::detail
