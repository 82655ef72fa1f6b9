#include "platform/movie/decode/frames_ahead.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <system_error>

#include "platform/movie/decode/frame_converter.h"
#include "platform/movie/decode/probe_memory.h"
#include "platform/movie/decode/video_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace movie::detail {

namespace {

// Without an index to tell where a target's keyframe is, its decoding is reckoned at
// this many seconds' worth of frames (a common keyframe interval).
constexpr double kUnknownChainSeconds = 2.0;
// What the decoders that run at once may hold, about: beyond it they take turns.
constexpr int64_t kMemoryBound = int64_t{256} << 20;
// Frames a decoder holds, about: the references and reordering delay of the stream, and
// a few more for each of its threads (measured on H.264: 10 with one thread, 26 with
// eight).
constexpr int64_t kFramesHeld = 8;
constexpr int64_t kFramesHeldPerThread = 3;
// Decoders that take turns start the next group only while fewer frames than this wait,
// decoded, for their asking (the one being taken counts): pictures of large frames are
// large.
constexpr size_t kMostWaiting = 3;

int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

FramesAhead::FramesAhead(const VideoStream& stills, const PictureShape& shape,
                         const std::vector<int64_t>& targets)
    : path_(stills.Source().path),
      stream_index_(stills.Stream().index),
      facts_(std::make_unique<StreamFacts>(stills.Stream())),
      source_(stills.SharedSource()),
      shape_(shape) {
  for (const int64_t pts : targets) {
    if (Find(pts) < 0) targets_.push_back(Target{pts, State::Pending});
  }
  if (targets_.empty() || source_.file.empty()) return;

  // Targets that follow one keyframe are found by one decoder going forward.
  const StreamDecoder& decoder = stills.Decoder();
  AVStream* stream = const_cast<AVStream*>(&stills.Stream());
  // The still decoder's index, where it reaches the last target (an MP4 file's index
  // comes whole with its header); otherwise the index of a copy.
  Input indexed;
  const int entries = avformat_index_get_entries_count(stream);
  const int64_t last =
      std::max_element(targets_.begin(), targets_.end(), [](const Target& a, const Target& b) {
        return a.pts < b.pts;
      })->pts;
  if (entries == 0 || avformat_index_get_entry(stream, entries - 1)->timestamp < last) {
    indexed = IndexedCopy(decoder.Start());
    if (indexed.format) stream = indexed.format->streams[stream_index_];
  }
  const int64_t frame = decoder.FrameTicks();
  std::vector<int64_t> keyframes;  // one per group
  std::vector<int64_t> lengths;    // frames from each group's keyframe to its last target
  const int64_t unknown = SecondsToTicks(kUnknownChainSeconds, decoder.Base());
  for (int i = 0; i < static_cast<int>(targets_.size()); ++i) {
    const int64_t pts = targets_[i].pts;
    const int entry = av_index_search_timestamp(stream, pts, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* key = entry >= 0 ? avformat_index_get_entry(stream, entry) : nullptr;
    const int64_t keyframe = key ? key->timestamp : std::max(decoder.Start(), pts - unknown);
    auto group = key ? std::find(keyframes.begin(), keyframes.end(), keyframe) : keyframes.end();
    if (group == keyframes.end()) {
      keyframes.push_back(keyframe);
      lengths.push_back(0);
      groups_.push_back(Group{});
      group = keyframes.end() - 1;
    }
    const size_t g = static_cast<size_t>(group - keyframes.begin());
    groups_[g].targets.push_back(i);
    lengths[g] = std::max(lengths[g], std::max<int64_t>(0, pts - keyframe) / frame + 1);
  }
  for (Group& group : groups_) {
    std::sort(group.targets.begin(), group.targets.end(),
              [&](int a, int b) { return targets_[a].pts < targets_[b].pts; });
  }

  // The cores are shared out by the length of each group's decoding: the longest decide
  // when the last frame is ready. A decoder given one thread decodes on its worker's
  // thread alone.
  const int cores = Cores();
  const double total = static_cast<double>(std::accumulate(lengths.begin(), lengths.end(), 0LL));
  const auto share_out = [&](double groups_at_once) {
    int most = 1;
    for (size_t g = 0; g < groups_.size(); ++g) {
      const double share = cores * static_cast<double>(lengths[g]) * groups_.size() /
                           (std::max(1.0, total) * groups_at_once);
      groups_[g].threads = std::clamp(static_cast<int>(std::lround(share)), 1, cores);
      most = std::max(most, groups_[g].threads);
    }
    return most;
  };
  const int most_threads = share_out(static_cast<double>(groups_.size()));

  // Large frames: fewer decoders at once, each with more of the cores.
  const AVCodecParameters& par = *stills.Stream().codecpar;
  const int frame_bytes =
      av_image_get_buffer_size(static_cast<AVPixelFormat>(par.format), par.width, par.height, 1);
  const int64_t per_decoder =
      std::max(1, frame_bytes) * (kFramesHeld + kFramesHeldPerThread * int64_t{most_threads});
  const int64_t at_once =
      std::clamp<int64_t>(kMemoryBound / std::max<int64_t>(1, per_decoder), 1, groups_.size());
  if (at_once < static_cast<int64_t>(groups_.size())) share_out(static_cast<double>(at_once));
  workers_.reserve(static_cast<size_t>(at_once));
  for (int64_t i = 0; i < at_once; ++i) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the workers that started do the work
    }
  }
  // Without a single worker, the still decoder decodes every target itself.
  if (workers_.empty()) {
    for (Target& target : targets_) target.state = State::Failed;
  }
}

FramesAhead::~FramesAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  settled_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  for (const Target& target : targets_) WithdrawFrame(&target);
}

int FramesAhead::Find(int64_t pts) const {
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i].pts == pts) return static_cast<int>(i);
  }
  return -1;
}

void FramesAhead::Await(int64_t target) {
  const int index = Find(target);
  if (index < 0) return;
  size_t from, until;
  {
    std::lock_guard lock(mutex_);
    from = withdrawn_;
    until = std::max(withdrawn_, static_cast<size_t>(index));
    withdrawn_ = until;
  }
  for (size_t i = from; i < until; ++i) WithdrawFrame(&targets_[i]);
  settled_.notify_all();  // workers held back by frames not yet asked for may go on
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [&] { return targets_[index].state != State::Pending; });
}

size_t FramesAhead::Waiting() const {
  size_t waiting = 0;
  for (size_t i = withdrawn_; i < targets_.size(); ++i)
    waiting += targets_[i].state == State::Offered ? 1 : 0;
  return waiting;
}

void FramesAhead::Settle(int index, State state) {
  {
    std::lock_guard lock(mutex_);
    targets_[index].state = state;
  }
  settled_.notify_all();
}

void FramesAhead::Work() {
  for (;;) {
    size_t next;
    {
      std::unique_lock lock(mutex_);
      settled_.wait(lock, [&] { return stop_ || Waiting() < kMostWaiting; });
      if (stop_ || next_group_ == groups_.size()) return;
      next = next_group_++;
    }
    Decode(groups_[next]);
  }
}

void FramesAhead::Decode(const Group& group) {
  size_t done = 0;  // targets of the group offered so far
  try {
    Input input = OpenStream();
    if (input.format) done = DecodeFrom(std::move(input), group);
  } catch (const MovieError&) {
    // The still decoder tries the targets left itself.
  }
  for (; done < group.targets.size(); ++done) Settle(group.targets[done], State::Failed);
  // The decoder's frames were freed into this thread's own allocator arena, where they
  // would stay for the rest of the run; the run's other work cannot use them.
  malloc_trim(0);
}

// The file opened again by its header, with the keyframe index its demuxer keeps: a
// Matroska file reads its index only when it is first sought in, so the copy is sought
// to `start` first. Empty where that cannot be had, and for MPEG program and transport
// streams, whose index holds only the places a search happened to visit.
Input FramesAhead::IndexedCopy(int64_t start) const {
  try {
    Input input = OpenInput(path_, StreamProbe::HeaderOnly);
    if ((input.format->iformat->flags & AVFMT_TS_DISCONT) != 0 || !SameStream(input) ||
        av_seek_frame(input.format.get(), stream_index_, start, AVSEEK_FLAG_BACKWARD) < 0) {
      return Input{};
    }
    return input;
  } catch (const MovieError&) {
    return Input{};
  }
}

// The file opened again for one group. Probing the streams costs about as much as
// decoding a few dozen frames; where the header describes the stream, what the still
// decoder's probe found is taken instead. Empty when the file no longer holds the stream
// (it changed since).
Input FramesAhead::OpenStream() const {
  {
    Input input = OpenInput(path_, StreamProbe::HeaderOnly);
    if (AVStream* found = SameStream(input); found && facts_->Teach(*found)) return input;
  }
  Input probed = OpenInput(path_, StreamProbe::Full);
  if (SameStream(probed)) return probed;
  return Input{};
}

AVStream* FramesAhead::SameStream(const Input& input) const {
  if (stream_index_ >= static_cast<int>(input.format->nb_streams)) return nullptr;
  AVStream* found = input.format->streams[stream_index_];
  return facts_->Match(*found) ? found : nullptr;
}

size_t FramesAhead::DecodeFrom(Input input, const Group& group) {
  auto stream = std::make_unique<VideoStream>(std::move(input), stream_index_,
                                              VideoStream::Sharing::Own, group.threads);
  stream->SetInterrupt([this] {
    std::lock_guard lock(mutex_);
    return stop_;
  });
  FrameConverter converter(shape_.codedWidth, shape_.codedHeight, shape_.sarNum, shape_.sarDen,
                           shape_.rotation);
  for (size_t done = 0; done < group.targets.size(); ++done) {
    const int index = group.targets[done];
    if (!stream->SeekTo(targets_[index].pts)) return done;
    FramePtr frame = NewFrame();
    int64_t from = 0, until = 0;
    if (av_frame_ref(frame.get(), stream->Current()) < 0 || !stream->CurrentRange(from, until))
      return done;
    // The last frame found lets the decoder go before the picture is made.
    if (done + 1 == group.targets.size()) stream.reset();
    QImage picture(converter.Width(), converter.Height(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull() ||
        !converter.Convert(*frame, PixelLayout::NativeARGB, picture.bits(), picture.bytesPerLine()))
      return done;
    OfferFrame(&targets_[index], source_, *frame, from, until, picture);
    Settle(index, State::Offered);
  }
  return group.targets.size();
}

}  // namespace movie::detail
