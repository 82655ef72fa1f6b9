/*
 * Keeps the counts that nodes report in relaxed atomic counters, which tests read back. It counts
 * down thread starts until one is made to throw. It holds one filter observer behind a mutex; the
 * observer is copied out under the lock and called outside it, so a call may replace the observer
 * without a deadlock.
 */
#include "platform/coreimage/seams.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/coreimage/seamhooks.h"

namespace coreimage {

namespace {
std::atomic<int64_t> filtersMade{0};
std::atomic<int64_t> transformsMade{0};
std::atomic<int64_t> picturePixelsRead{0};

// Thread starts left before they fail; negative: none fails.
std::atomic<int> threadStartsLeft{-1};

std::mutex observerMutex;
seams::FilterObserver& Observer() {
  static seams::FilterObserver observer;
  return observer;
}
}  // namespace

void NoteFilterMade() { filtersMade.fetch_add(1, std::memory_order_relaxed); }
void NoteTransformMade() { transformsMade.fetch_add(1, std::memory_order_relaxed); }
void NotePicturePixelsRead(int64_t count) {
  picturePixelsRead.fetch_add(count, std::memory_order_relaxed);
}

void NoteThreadStart() {
  int left = threadStartsLeft.load();
  // A negative count skips the loop. At zero every start throws until the count is reset. Above
  // zero the compare-exchange takes one, and a failed exchange reloads `left` and checks again;
  // for example, after FailThreadStartsAfter(2) two starts pass and the third throws.
  while (left >= 0) {
    if (left == 0)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    if (threadStartsLeft.compare_exchange_weak(left, left - 1)) return;
  }
}

void ObserveOutputImage(std::string_view filter, bool hasInputImage,
                        std::initializer_list<std::pair<std::string_view, double>> inputs) {
  seams::FilterObserver observer;
  {
    std::lock_guard lock(observerMutex);
    observer = Observer();
  }
  if (observer) observer(seams::FilterCall{filter, hasInputImage, inputs});
}

namespace seams {

int64_t FilterObjectsMade() { return filtersMade.load(); }
int64_t TransformObjectsMade() { return transformsMade.load(); }
int64_t PicturePixelsRead() { return picturePixelsRead.load(); }

double FilterCall::Input(std::string_view name) const {
  for (const auto& [key, value] : inputs) {
    if (key == name) return value;
  }
  throw std::out_of_range("no filter input named " + std::string(name));
}

// Every negative count is stored as -1, the value NoteThreadStart treats as no failure.
void FailThreadStartsAfter(int count) { threadStartsLeft.store(count < 0 ? -1 : count); }

FilterObserver SetFilterObserver(FilterObserver observer) {
  std::lock_guard lock(observerMutex);
  std::swap(Observer(), observer);
  return observer;
}

}  // namespace seams
}  // namespace coreimage
