#pragma once
// Private to platform/movie: exact frames decoded ahead of the asking, in parallel.
//
// When the targets a still decoder will be asked for next are known (the six sample
// times of a processing run), each group of targets that follow one keyframe is decoded
// on a decoder of its own: its own demuxer on the file, its own threads, a share of the
// cores that follows how many frames lie between its keyframe and its last target. Each
// frame found is converted to its picture there too and offered (see shared_frames.h)
// with it, so the still decoder, and the player after it, take it instead of decoding.
//
// A decoder is let go as soon as its last frame is found, and only so many decode at
// once as the memory bound allows. A group that fails (damaged data, a file cut short)
// offers nothing from the target on: the still decoder then decodes that target itself
// and ends as it always does. Every thread ends with the object.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/movie/decode/shared_frames.h"

namespace movie::detail {

class StreamFacts;
class VideoStream;

// How the still decoder converts its frames, for the pictures made here: the same
// conversion gives the same pixels.
struct PictureShape {
  int codedWidth = 0;
  int codedHeight = 0;
  int sarNum = 0;
  int sarDen = 0;
  int rotation = 0;
};

class FramesAhead {
 public:
  // Starts decoding `targets` (pts of `stills`' stream, in the order they will be asked
  // for; repeats are decoded once). Reads the file's index through `stills` here, on
  // the caller's thread, and nothing of it afterwards.
  FramesAhead(const VideoStream& stills, const PictureShape& shape,
              const std::vector<int64_t>& targets);
  // Stops the decoding still going on and joins its threads; withdraws every offer.
  ~FramesAhead();
  FramesAhead(const FramesAhead&) = delete;
  FramesAhead& operator=(const FramesAhead&) = delete;

  // Waits until the frame for `target` is offered or its group has failed. The offers of
  // the targets planned before it are withdrawn first: the asking has moved on, and
  // their frames and pictures go. Returns at once for a target that was not planned.
  void Await(int64_t target);

 private:
  enum class State { Pending, Offered, Failed };
  struct Target {
    int64_t pts = 0;
    State state = State::Pending;
  };
  struct Group {
    std::vector<int> targets;  // indexes into targets_, in increasing pts
    int threads = 1;
  };

  int Find(int64_t pts) const;
  // Targets offered and not yet withdrawn (under the lock).
  size_t Waiting() const;
  void Work();
  void Decode(const Group& group);
  Input IndexedCopy(int64_t start) const;
  Input OpenStream() const;
  // The still decoder's stream in `input`, as its header describes it; nullptr when the
  // file no longer holds it.
  AVStream* SameStream(const Input& input) const;
  // Offers the group's targets in turn; returns how many it offered before one failed.
  size_t DecodeFrom(Input input, const Group& group);
  void Settle(int index, State state);

  const std::filesystem::path path_;
  const int stream_index_;
  const std::unique_ptr<const StreamFacts> facts_;  // what the still decoder knows of it
  const FrameSource source_;
  const PictureShape shape_;
  std::vector<Target> targets_;  // in the order of asking; pts never change
  std::vector<Group> groups_;    // in the order their first target is asked for

  std::mutex mutex_;
  std::condition_variable settled_;  // a target settled, or the asking moved on
  size_t next_group_ = 0;
  size_t withdrawn_ = 0;  // targets_[0 .. withdrawn_ - 1] are no longer offered
  bool stop_ = false;
  std::vector<std::thread> workers_;  // last: they start once everything above exists
};

}  // namespace movie::detail
