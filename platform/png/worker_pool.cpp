// A fixed pool of threads for compression work.

#include <algorithm>
#include <atomic>
#include <system_error>

#include "platform/png/png_internal.h"
#include "platform/png/seams.h"

namespace PNGu {

namespace {
// Thread starts left before they fail (seams); negative: none fails.
std::atomic<int> threadStartsLeft{-1};

void NoteThreadStart() {
  int left = threadStartsLeft.load();
  while (left >= 0) {
    if (left == 0)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    if (threadStartsLeft.compare_exchange_weak(left, left - 1)) return;
  }
}
}  // namespace

void seams::FailThreadStartsAfter(int count) { threadStartsLeft.store(count < 0 ? -1 : count); }

namespace detail {

WorkerPool::WorkerPool(unsigned threadCount, std::function<void()> release,
                       std::chrono::milliseconds idle)
    : release_(std::move(release)), idle_(idle) {
  threads_.reserve(threadCount);
  for (unsigned i = 0; i < threadCount && StartThread(); ++i) {
  }
}

bool WorkerPool::StartThread() {
  try {
    NoteThreadStart();
    threads_.emplace_back([this] { Work(); });
    return true;
  } catch (const std::system_error&) {
    return false;  // the system is out of threads: the pool works with those it has
  }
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
  if (threads_.empty()) {
    task();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::Work() {
  bool keeps = false;  // a task ran since the last release
  const auto ready = [this] { return stopping_ || !queue_.empty(); };
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      if (keeps && release_ && !wake_.wait_for(lock, idle_, ready)) {
        lock.unlock();
        release_();
        keeps = false;
        continue;
      }
      wake_.wait(lock, ready);
      if (queue_.empty()) return;  // stopping, and nothing left to do
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
    keeps = true;
  }
}

WorkerPool& SharedWorkerPool() {
  // hardware_concurrency may answer 0 when it cannot tell.
  static WorkerPool pool(std::max(1u, std::thread::hardware_concurrency()), ReleaseWorkerScratch);
  return pool;
}

}  // namespace detail
}  // namespace PNGu
