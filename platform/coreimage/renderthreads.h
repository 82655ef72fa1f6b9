#pragma once
// The render pool: a fixed set of threads that every render shares. A render gives the
// same pixels with any number of threads.

#include <cstdint>
#include <functional>

namespace coreimage {

// Threads a render uses, the calling thread included: the machine's cores unless set.
int RenderThreads();
// Sets the number of render threads (at least 1: the calling thread alone). Call it
// between renders, from the thread that renders.
void SetRenderThreads(int count);

// Frees the large buffers that renders keep for the renders after them (see buffers.h).
// For the end of a batch of renders, so that none of that memory stays beside what the
// program does next; the next render allocates afresh.
void ReleaseRenderMemory();

// Runs work(begin, end) over pieces of the rows [0, rows) on the render threads, the
// calling thread included, and returns when all are done, rethrowing the first exception
// a piece raised. `rowPixels` is what one row costs, in pixels: small jobs are not split.
// For work beside the filters that splits by rows, such as drawing a large picture band
// by band; each row must be written by its own piece alone.
void ParallelRows(int rows, int64_t rowPixels, const std::function<void(int begin, int end)>& work);

}  // namespace coreimage
