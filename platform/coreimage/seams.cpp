#include "platform/coreimage/seams.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/coreimage/engine.h"

namespace coreimage {

namespace {
std::atomic<int64_t> filtersMade{0};
std::atomic<int64_t> transformsMade{0};
std::atomic<int64_t> picturePixelsRead{0};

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

FilterObserver SetFilterObserver(FilterObserver observer) {
  std::lock_guard lock(observerMutex);
  std::swap(Observer(), observer);
  return observer;
}

}  // namespace seams
}  // namespace coreimage
