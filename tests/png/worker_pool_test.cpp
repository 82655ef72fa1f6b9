// The compression pool gives back what its threads keep between tasks once they have
// waited a while for work, once per spell of waiting, and not before they have worked.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/png/png_internal.h"

namespace {

using PNGu::detail::WorkerPool;
using namespace std::chrono_literals;

// Waits up to ten seconds for `count` to reach `expected`.
bool Reaches(const std::atomic<int>& count, int expected) {
  for (int i = 0; i < 1000 && count.load() < expected; ++i) std::this_thread::sleep_for(10ms);
  return count.load() >= expected;
}

TEST(IdlePool, ReleasesOncePerIdleSpellOnEveryThreadThatWorked) {
  std::atomic<int> releases{0};
  WorkerPool pool(
      3, [&releases] { releases.fetch_add(1); }, 20ms);
  ASSERT_EQ(pool.Size(), 3u);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(releases.load(), 0) << "threads that never worked released";

  // Tasks that keep every thread busy at once, so each has worked.
  for (int round = 1; round <= 2; ++round) {
    std::atomic<int> started{0};
    for (int i = 0; i < 3; ++i) {
      pool.Submit([&started] {
        started.fetch_add(1);
        while (started.load() < 3) std::this_thread::yield();
      });
    }
    ASSERT_TRUE(Reaches(releases, 3 * round)) << "round " << round;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(releases.load(), 3 * round) << "released again while idle, round " << round;
  }
}

}  // namespace
