// Pixel buffers and per-thread scratch.

#include "platform/coreimage/buffers.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/coreimage/error.h"
#include "platform/coreimage/renderthreads.h"

namespace coreimage {

void CheckExtent(std::string_view operation, int64_t x, int64_t y, int64_t right, int64_t bottom) {
  const auto inRange = [](int64_t v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; };
  if (!inRange(x) || !inRange(y) || !inRange(right) || !inRange(bottom)) {
    throw Error(std::string(operation), "the image's extent is too large");
  }
}

void PixelView::ClearOutside(const Rect& keep) const {
  const Rect inside = area_.Intersected(keep);
  const Vec4 clear = {0, 0, 0, 0};
  for (int y = area_.y; y < area_.Bottom(); ++y) {
    Vec4* row = Row(y);
    if (inside.IsEmpty() || y < inside.y || y >= inside.Bottom()) {
      std::fill(row, row + area_.width, clear);
      continue;
    }
    std::fill(row, row + (inside.x - area_.x), clear);
    std::fill(row + (inside.Right() - area_.x), row + area_.width, clear);
  }
}

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Large blocks given back, for reuse. A request takes the smallest block that holds it;
// a request that none holds lets the whole cache go first, so a change of sizes never
// keeps old blocks beside new ones.
class BlockCache {
 public:
  void* Take(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    auto best = blocks_.end();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
      // A block far larger than asked stays for a request of its own size.
      const bool fits = it->second >= bytes && it->second / 2 <= bytes;
      if (fits && (best == blocks_.end() || it->second < best->second)) best = it;
    }
    if (best == blocks_.end()) {
      ReleaseLocked();
      return nullptr;
    }
    void* memory = best->first;
    total_ -= best->second;
    blocks_.erase(best);
    return memory;
  }

  // Keeps the block when there is room, frees it otherwise.
  void Give(void* memory, std::size_t bytes) {
    {
      std::lock_guard lock(mutex_);
      if (total_ + bytes <= kCachedPixelBytes) {
        blocks_.emplace_back(memory, bytes);
        total_ += bytes;
        return;
      }
    }
    std::free(memory);
  }

  void Release() {
    std::lock_guard lock(mutex_);
    ReleaseLocked();
  }

 private:
  void ReleaseLocked() {
    for (const auto& block : blocks_) std::free(block.first);
    blocks_.clear();
    total_ = 0;
  }

  std::mutex mutex_;
  std::vector<std::pair<void*, std::size_t>> blocks_;  // memory, its size in bytes
  std::size_t total_ = 0;
};

// Never destroyed: render threads ending at the program's exit give their scratch back
// after static objects are gone.
BlockCache& Cache() {
  static BlockCache* const cache = new BlockCache;
  return *cache;
}

}  // namespace

void FreePixels::operator()(Vec4* pixels) const {
  if (bytes >= kHugePage) {
    Cache().Give(pixels, bytes);
  } else {
    std::free(pixels);
  }
}

void CheckPixelCount(int64_t count) {
  if (count > kMaxBufferPixels) {
    throw Error("render", "a region of " + std::to_string(count) + " pixels is too large");
  }
}

PixelMemory AllocatePixels(int64_t count) {
  CheckPixelCount(count);
  std::size_t bytes = static_cast<std::size_t>(std::max<int64_t>(count, 1)) * sizeof(Vec4);
  const bool huge = bytes >= kHugePage;
  if (huge) bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = huge ? Cache().Take(bytes) : nullptr;
  if (memory) return PixelMemory(static_cast<Vec4*>(memory), FreePixels{bytes});
  memory = std::aligned_alloc(huge ? kHugePage : alignof(Vec4), bytes);
  if (!memory) throw Error("render", "out of memory");
#ifdef MADV_HUGEPAGE
  if (huge) madvise(memory, bytes, MADV_HUGEPAGE);  // advice only: failure changes nothing
#endif
  return PixelMemory(static_cast<Vec4*>(memory), FreePixels{bytes});
}

void ReleaseRenderMemory() { Cache().Release(); }

PixelBuffer::PixelBuffer(const Rect& area) : area_(area), pixels_(AllocatePixels(area.Area())) {}

namespace {

// A thread's scratch: one growing block per nesting level of leases.
struct ScratchBlock {
  PixelMemory pixels;
  std::size_t capacity = 0;
};
struct ScratchArena {
  std::vector<ScratchBlock> levels;
  std::size_t depth = 0;
};
thread_local ScratchArena tArena;

}  // namespace

ScratchPixels::ScratchPixels(std::size_t count) {
  if (tArena.levels.size() <= tArena.depth) tArena.levels.emplace_back();
  ScratchBlock& block = tArena.levels[tArena.depth];
  if (block.capacity < count) {
    block.pixels.reset();
    block.capacity = 0;
    block.pixels = AllocatePixels(static_cast<int64_t>(count));
    block.capacity = count;
  }
  data_ = block.pixels.get();
  ++tArena.depth;
}

ScratchPixels::~ScratchPixels() { --tArena.depth; }

}  // namespace coreimage
