#include "platform/movie/decode/video_stream.h"

#include <algorithm>
#include <limits>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace movie::detail {

namespace {

// When a seek lands on a keyframe shown after the target (indexes may count decode
// times, or be coarse), seek again this much earlier, doubling each time, and after
// kMaxSeekBackoffs tries start from the beginning of the stream.
constexpr double kSeekBackoff = 1.0;
constexpr int kMaxSeekBackoffs = 4;
// Frames no later frame refers to are left undecoded while they lie more than this many
// frame lengths before the target. The frame found is exact all the same: when it lies
// further back than that, a skipped frame may have been the one, and the search is made
// again without skipping. Two frames leave room for timestamps that jitter by a tick.
constexpr int kSkipMarginFrames = 2;
// Without an index that tells where the next keyframe is, a target up to this far
// ahead of the current frame is reached by decoding on instead of seeking.
constexpr double kDecodeOnWindow = 2.0;

}  // namespace

VideoStream::VideoStream(Input input, int index, Sharing sharing, int threads)
    : decoder_(std::move(input), index, threads),
      sharing_(sharing),
      source_(sharing == Sharing::Stills ? FrameSource::Of(decoder_.Source().path, index)
                                         : FrameSource{}) {}

VideoStream::~VideoStream() { WithdrawFrame(this); }

void VideoStream::MakeCurrent(FramePtr& frame) {
  std::swap(current_, frame);
  ++serial_;
  has_current_ = true;
  current_is_first_ = first_after_seek_to_start_;
  current_is_last_ = false;
  first_after_seek_to_start_ = false;
  taken_ = false;
  taken_picture_ = QImage();
}

void VideoStream::Drop() {
  has_current_ = has_lookahead_ = false;
  current_is_last_ = taken_ = false;
  taken_picture_ = QImage();
}

int64_t VideoStream::SkipMargin() const { return kSkipMarginFrames * decoder_.FrameTicks(); }

// Decodes on until the frame after `target`; the current frame ends as the last frame
// at or before it.
VideoStream::Outcome VideoStream::DecodeForward(int64_t target, bool allow_skip) {
  decoder_.ForgetSkips();
  const int64_t skip_before = allow_skip ? target - SkipMargin() : StreamDecoder::kSkipNothing;
  for (;;) {
    if (has_lookahead_) {
      std::swap(decoded_, lookahead_);
      has_lookahead_ = false;
    } else {
      const Decoded result = decoder_.Next(*decoded_, skip_before);
      if (result == Decoded::End && has_current_) {
        current_is_last_ = true;
        return Outcome::AtEnd;
      }
      if (result != Decoded::Frame) return has_current_ ? Outcome::Broken : Outcome::Nothing;
    }
    if (decoded_->pts > target) {
      if (!has_current_) {
        MakeCurrent(decoded_);
        return Outcome::Overshot;
      }
      std::swap(lookahead_, decoded_);
      has_lookahead_ = true;
      return Outcome::Found;
    }
    MakeCurrent(decoded_);
  }
}

// Nothing was decoded near the target, so a skipped frame may have been the one.
bool VideoStream::MissedBySkipping(int64_t target) const {
  return decoder_.SkippedAny() && current_->pts < target - SkipMargin();
}

// The file's index lists a frame that is decoded after the frame at `pts` and at or
// before `target` (index times are decode times, never later than a frame's own). At
// the true end of a stream none is; in a file cut short the index outlives the data.
bool VideoStream::IndexPromisesFrameAfter(int64_t pts, int64_t target) const {
  if (pts == kAfterAll || pts >= target || !decoder_.HasIndex()) return false;
  AVStream* stream = const_cast<AVStream*>(&decoder_.Stream());
  const int count = avformat_index_get_entries_count(stream);
  for (int i = av_index_search_timestamp(stream, pts + 1, AVSEEK_FLAG_ANY); i >= 0 && i < count;
       ++i) {
    const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
    if (!entry || entry->timestamp > target) return false;
    // Frames the file lists but leaves out of the movie (edit lists) are never shown.
    if (entry->timestamp > pts && !(entry->flags & AVINDEX_DISCARD_FRAME)) return true;
  }
  return false;
}

// Ends a search that decoded at least one frame.
bool VideoStream::Settle(Outcome outcome, int64_t target, bool allow_skip) {
  if (outcome == Outcome::Broken) {
    Drop();
    return false;
  }
  if (allow_skip && MissedBySkipping(target)) return SeekAndDecode(target, false);
  if (outcome == Outcome::AtEnd && IndexPromisesFrameAfter(current_->pts, target)) {
    Drop();
    return false;
  }
  return true;
}

// Moves the demuxer to the keyframe at or before `pts`, or to the stream's start.
bool VideoStream::Reposition(bool to_start, int64_t pts) {
  Drop();
  first_after_seek_to_start_ = to_start;
  if (to_start && decoder_.Untouched()) return true;
  return decoder_.Seek(to_start ? decoder_.Start() : pts);
}

bool VideoStream::SeekAndDecode(int64_t target, bool allow_skip) {
  int64_t seek_pts = target;
  int64_t backoff = std::max<int64_t>(1, SecondsToTicks(kSeekBackoff, decoder_.Base()));
  for (int tries = 0; tries <= kMaxSeekBackoffs; ++tries) {
    const bool to_start = tries == kMaxSeekBackoffs || seek_pts <= decoder_.Start();
    if (!Reposition(to_start, seek_pts)) {
      if (to_start) return false;
      seek_pts = decoder_.Start();
      continue;
    }
    const Outcome outcome = DecodeForward(target, allow_skip);
    if (outcome == Outcome::Overshot) {
      if (to_start) return true;  // the target lies before the first frame
    } else if (outcome == Outcome::Nothing) {
      // The data ran out before a single frame although the index lists frames here:
      // they are lost, and earlier frames would be from the wrong time.
      if (to_start || (decoder_.Ended() && IndexPromisesFrameAfter(kBeforeAll + 1, target))) {
        Drop();
        return false;
      }
    } else {
      return Settle(outcome, target, allow_skip);
    }
    seek_pts = target - backoff;
    backoff = backoff > kAfterAll / 4 ? backoff : backoff * 2;
  }
  return false;
}

// True when a keyframe lies after `from` and at or before `target`, so seeking to it
// beats decoding on.
bool VideoStream::KeyframeBetween(int64_t from, int64_t target) const {
  AVStream* stream = const_cast<AVStream*>(&decoder_.Stream());
  const int entry_index = av_index_search_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
  const AVIndexEntry* entry = entry_index >= 0 && decoder_.HasIndex()
                                  ? avformat_index_get_entry(stream, entry_index)
                                  : nullptr;
  if (!entry) return target - from > SecondsToTicks(kDecodeOnWindow, decoder_.Base());
  return entry->timestamp > from;
}

void VideoStream::ReleaseDecoder() {
  Drop();
  decoder_.Release();
}

// Takes the frame for `target` from another decoder of the file, when one has it. The
// own decoder is let go then: it stands elsewhere, and the next search must seek anyway.
bool VideoStream::TakeShared(int64_t target) {
  if (sharing_ != Sharing::Stills) return false;
  int64_t from = 0, until = 0;
  QImage picture;
  if (!TakeFrame(this, source_, target, *decoded_, from, until, picture)) return false;
  decoder_.Release();
  MakeCurrent(decoded_);
  taken_picture_ = std::move(picture);
  has_lookahead_ = false;
  taken_ = true;
  taken_from_ = from;
  taken_until_ = until;
  current_is_first_ = from == kBeforeAll;
  current_is_last_ = until == kAfterAll;
  return true;
}

bool VideoStream::CurrentRange(int64_t& from, int64_t& until) const {
  if (!has_current_) return false;
  if (taken_) {
    from = taken_from_;
    until = taken_until_;
    return true;
  }
  const int64_t pts = current_->pts;
  until = pts + 1;  // without the next frame, only its own time is sure
  if (has_lookahead_) {
    until = lookahead_->pts;
  } else if (current_is_last_) {
    // Past the end, unless the index promises frames that could not be read.
    until = IndexPromisesFrameAfter(pts, kAfterAll - 1) ? pts + 1 : kAfterAll;
  }
  from = current_is_first_ ? kBeforeAll : pts;
  return true;
}

void VideoStream::OfferCurrent() {
  if (sharing_ != Sharing::Stills || !has_current_ || taken_) return;
  int64_t from = 0, until = 0;
  if (CurrentRange(from, until)) OfferFrame(this, source_, *current_, from, until);
}

void VideoStream::OfferPicture(const QImage& picture) {
  if (sharing_ != Sharing::Stills || !has_current_ || taken_) return;
  int64_t from = 0, until = 0;
  if (CurrentRange(from, until)) OfferFrame(this, source_, *current_, from, until, picture);
}

bool VideoStream::SeekTo(int64_t target) {
  bool found;
  if (taken_) {
    if (target >= taken_from_ && target < taken_until_) return true;
    found = TakeShared(target) || SeekAndDecode(target, true);
  } else if (has_current_ && (current_->pts <= target || current_is_first_)) {
    if (current_->pts > target) return true;  // before the start: the first frame
    if (has_lookahead_ && lookahead_->pts > target) return true;
    if (current_is_last_) {
      // Past the end: the last frame, unless the index promises lost frames up to here.
      if (!IndexPromisesFrameAfter(current_->pts, target)) return true;
      Drop();
      return false;
    }
    if (TakeShared(target)) {
      found = true;
    } else if (!KeyframeBetween(current_->pts, target)) {
      found = Settle(DecodeForward(target, true), target, true);
    } else {
      found = SeekAndDecode(target, true);
    }
  } else {
    found = TakeShared(target) || SeekAndDecode(target, true);
  }
  if (found) OfferCurrent();
  return found;
}

bool VideoStream::DecodeNext() {
  if (taken_) {
    // The demuxer stands elsewhere: the next frame is the one that starts where the
    // taken frame's targets end.
    if (current_is_last_) return false;
    const int64_t next = taken_until_;
    return SeekAndDecode(next, false);
  }
  if (has_lookahead_) {
    std::swap(current_, lookahead_);
    ++serial_;
    has_lookahead_ = false;
    current_is_first_ = false;
    return true;
  }
  if (!has_current_) return SeekAndDecode(decoder_.Start(), false);  // the first frame
  if (current_is_last_) return false;
  const Decoded result = decoder_.Next(*decoded_);
  if (result != Decoded::Frame) {
    current_is_last_ = result == Decoded::End;
    return false;
  }
  MakeCurrent(decoded_);
  return true;
}

}  // namespace movie::detail
