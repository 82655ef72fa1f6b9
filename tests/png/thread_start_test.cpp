// The compression pool on a machine out of threads: the system refuses a thread start
// after a few. The pool works with the threads it got, or with none on the calling
// thread, writes the same stream, and neither aborts nor hangs.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/png/png_internal.h"
#include "platform/png/seams.h"
#include "tests/png/png_fixture.h"

namespace {

using PNGu::detail::Bytes;
using PNGu::detail::DeflateImage;
using PNGu::detail::WorkerPool;

// A pool of `asked` threads of which the system grants `granted`.
std::unique_ptr<WorkerPool> StarvedPool(unsigned asked, int granted) {
  PNGu::seams::FailThreadStartsAfter(granted);
  auto pool = std::make_unique<WorkerPool>(asked);
  PNGu::seams::FailThreadStartsAfter(-1);
  return pool;
}

std::vector<std::uint8_t> Deflated(const QImage& image, WorkerPool& pool) {
  std::vector<std::uint8_t> stream;
  const bool ok = DeflateImage(
      image, 4,
      [&](Bytes piece) {
        stream.insert(stream.end(), piece.begin(), piece.end());
        return true;
      },
      pool);
  EXPECT_TRUE(ok);
  return stream;
}

TEST(StarvedPool, RunsEveryTaskOnTheThreadsItGot) {
  for (const int granted : {0, 1, 3}) {
    std::atomic<int> done{0};
    {
      const auto pool = StarvedPool(8, granted);
      EXPECT_EQ(pool->Size(), static_cast<unsigned>(granted));
      for (int i = 0; i < 100; ++i) pool->Submit([&done] { done.fetch_add(1); });
    }  // the pool finishes its queue before it goes
    EXPECT_EQ(done.load(), 100) << granted << " threads";
  }
}

// A picture of many pieces (about 2.4 MB of rows), compressed by a full pool and by
// starved ones: the streams are the same, byte for byte.
TEST(StarvedPool, CompressesTheSameStream) {
  const gui::PictureRef picture = pngtest::MakePicture(1000, 600, pngtest::Alpha::kMixed);
  const QImage& image = picture->Image();
  WorkerPool full(8);
  ASSERT_EQ(full.Size(), 8u);
  const std::vector<std::uint8_t> expected = Deflated(image, full);
  ASSERT_GT(expected.size(), 1000u);
  for (const int granted : {0, 1, 2}) {
    const auto pool = StarvedPool(8, granted);
    EXPECT_TRUE(Deflated(image, *pool) == expected) << granted << " threads";
  }
}

}  // namespace
