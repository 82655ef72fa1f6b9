#pragma once
// The scheduler's call for the nodes of this folder (renderthreads.h has the public
// side: the pool's size, and row work beside the filters).

#include <cstdint>
#include <functional>

#include "platform/coreimage/rect.h"

namespace coreimage {

// The scheduler. Splits [0, count) into pieces and runs `work(begin, end)` for each on the
// render pool, the calling thread included; returns when all are done and rethrows the
// first exception a piece raised. `itemPixels` is what one item costs, in pixels: a
// piece holds enough items to be worth handing out and few enough that its scratch stays
// small. Called from inside a piece it runs the pieces one after another on that thread,
// so nodes may call it at any depth.
void ParallelFor(int count, int64_t itemPixels,
                 const std::function<void(int begin, int end)>& work);

// ParallelFor over the rows of `area`, each piece cut further into strips of whole rows of
// at most kStripPixels pixels (one row at the least), for work that holds a strip's
// pixels in scratch: work(strip) for each strip.
inline constexpr int64_t kStripPixels = 64 * 1024;
void ParallelStrips(const Rect& area, const std::function<void(const Rect& strip)>& work);

}  // namespace coreimage
