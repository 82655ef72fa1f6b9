#pragma once
// The render pool: a fixed set of threads that every render shares. A render gives the
// same pixels with any number of threads.

namespace coreimage {

// Threads a render uses, the calling thread included: the machine's cores unless set.
int RenderThreads();
// Sets the number of render threads (at least 1: the calling thread alone). Call it
// between renders, from the thread that renders.
void SetRenderThreads(int count);

}  // namespace coreimage
