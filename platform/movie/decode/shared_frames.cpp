/*
 * A process-wide list of offers under one mutex, at most one per owner, lets decoders of the same
 * file and stream hand each other decoded frames. OfferFrame stores a new reference to the owner's
 * frame together with its pts range and optional picture, replacing that owner's earlier offer.
 * WithdrawFrame removes it, and TakeFrame gives a caller a reference to the first other owner's
 * offer whose range holds the target. Old offers are destroyed only after the lock is released.
 */
#include "platform/movie/decode/shared_frames.h"

#include <chrono>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace movie::detail {

namespace {

struct Offer {
  const void* owner;
  FrameSource source;
  FramePtr frame;
  int64_t from;
  int64_t until;
  QImage picture;
};

// One offer per decoder that is open and has found a frame: a handful at most.
std::mutex offers_mutex;
std::vector<Offer> offers;

}  // namespace

// When the size or the modification-time lookup fails, the file name stays empty, and OfferFrame
// and TakeFrame then do nothing for this source; `modified` is the file clock's tick count, used
// only for equality.
FrameSource FrameSource::Of(const std::filesystem::path& path, int stream) {
  std::error_code error;
  FrameSource source;
  const auto absolute = std::filesystem::absolute(path, error);
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return source;
  const auto modified = std::filesystem::last_write_time(path, error);
  if (error) return source;
  source.file = absolute.string();
  source.size = size;
  source.modified = modified.time_since_epoch().count();
  source.stream = stream;
  return source;
}

void OfferFrame(const void* owner, const FrameSource& source, const AVFrame& frame, int64_t from,
                int64_t until, const QImage& picture) {
  if (source.file.empty()) return;
  // The reference is taken before the lock; if it fails, nothing is offered and the owner's
  // earlier offer stays.
  FramePtr copy = NewFrame();
  if (av_frame_ref(copy.get(), &frame) < 0) return;
  Offer replaced;  // freed outside the lock
  std::lock_guard lock(offers_mutex);
  for (Offer& offer : offers) {
    if (offer.owner == owner) {
      // exchange moves the old offer into `replaced`, which is declared before the lock and so is
      // destroyed after the lock is released.
      replaced = std::exchange(offer, Offer{owner, source, std::move(copy), from, until, picture});
      return;
    }
  }
  offers.push_back(Offer{owner, source, std::move(copy), from, until, picture});
}

void WithdrawFrame(const void* owner) {
  Offer released;  // freed outside the lock
  std::lock_guard lock(offers_mutex);
  for (auto it = offers.begin(); it != offers.end(); ++it) {
    if (it->owner == owner) {
      released = std::move(*it);
      offers.erase(it);
      return;
    }
  }
}

// Skips the taker's own offer and other sources; the range is half-open, so from 100 and until 140
// answer 100 to 139. The first match wins, and `into` is emptied before the reference, so a failed
// reference leaves it empty.
bool TakeFrame(const void* taker, const FrameSource& source, int64_t target, AVFrame& into,
               int64_t& from, int64_t& until, QImage& picture) {
  if (source.file.empty()) return false;
  std::lock_guard lock(offers_mutex);
  for (const Offer& offer : offers) {
    if (offer.owner == taker || !(offer.source == source)) continue;
    if (target < offer.from || target >= offer.until) continue;
    av_frame_unref(&into);
    if (av_frame_ref(&into, offer.frame.get()) < 0) return false;
    from = offer.from;
    until = offer.until;
    picture = offer.picture;
    return true;
  }
  return false;
}

}  // namespace movie::detail
