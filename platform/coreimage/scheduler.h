#pragma once
// The scheduler's call for the nodes of this folder (renderthreads.h has the public
// side: the pool's size, and row work beside the filters).

#include <cstdint>
#include <functional>

namespace coreimage {

// The scheduler. Splits [0, count) into pieces and runs `work(begin, end)` for each on the
// render pool, the calling thread included; returns when all are done and rethrows the
// first exception a piece raised. `itemPixels` is what one item costs, in pixels: a
// piece holds enough items to be worth handing out and few enough that its scratch stays
// small. Called from inside a piece it runs the pieces one after another on that thread,
// so nodes may call it at any depth.
void ParallelFor(int count, int64_t itemPixels,
                 const std::function<void(int begin, int end)>& work);

}  // namespace coreimage
