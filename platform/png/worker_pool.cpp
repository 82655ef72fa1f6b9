// A fixed pool of threads for compression work.

#include <algorithm>

#include "platform/png/png_internal.h"

namespace PNGu::detail {

WorkerPool::WorkerPool(unsigned threadCount) {
  threads_.reserve(threadCount);
  for (unsigned i = 0; i < threadCount; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to do
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

WorkerPool& SharedWorkerPool() {
  // hardware_concurrency may answer 0 when it cannot tell.
  static WorkerPool pool(std::max(1u, std::thread::hardware_concurrency()));
  return pool;
}

}  // namespace PNGu::detail
