// The render pool and ParallelFor. One pool of fixed threads serves every render; the
// thread that asks for work runs pieces too. Nodes never start threads of their own.

#include "platform/coreimage/scheduler.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/coreimage/renderthreads.h"
#include "platform/coreimage/seamhooks.h"

namespace coreimage {

namespace {

// Pieces smaller than this many pixels cost more to hand out than they save; larger ones
// than the maximum would need more scratch than a cache-friendly strip.
constexpr int64_t kMinPiecePixels = 16 * 1024;
constexpr int64_t kMaxPiecePixels = 512 * 1024;
// Pieces per thread: a few more than one evens out pieces of unequal cost.
constexpr int kPiecesPerThread = 4;

// Set while a thread runs a piece: ParallelFor from inside a piece runs inline.
thread_local bool tInsidePiece = false;

class Pool {
 public:
  // Starts up to `threads` - 1 workers. A start that fails (the system is out of
  // threads) ends the starting: the pool works with the workers it got, at the least
  // with the calling thread alone.
  explicit Pool(int threads) {
    workers_.reserve(static_cast<size_t>(std::max(threads - 1, 0)));
    for (int i = 1; i < threads && StartWorker(); ++i) {
    }
  }
  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Runs job(i) for i in [0, pieces); rethrows the first exception of any piece.
  void Run(int pieces, const std::function<void(int)>& job) {
    std::lock_guard serial(runMutex_);  // one render at a time uses the pool
    {
      std::lock_guard lock(mutex_);
      job_ = &job;
      pieces_ = pieces;
      next_.store(0);
      error_ = nullptr;
      busyWorkers_ = static_cast<int>(workers_.size());
      ++generation_;
    }
    wake_.notify_all();
    TakePieces();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busyWorkers_ == 0; });
    job_ = nullptr;
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void TakePieces() {
    tInsidePiece = true;
    for (int i = next_.fetch_add(1); i < pieces_; i = next_.fetch_add(1)) {
      try {
        (*job_)(i);
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
      }
    }
    tInsidePiece = false;
  }

  // False when the thread could not be started.
  bool StartWorker() {
    try {
      NoteThreadStart();
      workers_.emplace_back([this] { WorkerLoop(); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  void WorkerLoop() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
      }
      TakePieces();
      {
        std::lock_guard lock(mutex_);
        --busyWorkers_;
      }
      done_.notify_one();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex runMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  int pieces_ = 0;
  std::atomic<int> next_{0};
  int busyWorkers_ = 0;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  std::exception_ptr error_;
};

int DefaultThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

std::unique_ptr<Pool>& ThePool() {
  static std::unique_ptr<Pool> pool = std::make_unique<Pool>(DefaultThreads());
  return pool;
}

}  // namespace

int RenderThreads() { return ThePool()->Threads(); }

void SetRenderThreads(int count) {
  auto& pool = ThePool();
  pool.reset();
  pool = std::make_unique<Pool>(std::max(count, 1));
}

void ParallelFor(int count, int64_t itemPixels, const std::function<void(int, int)>& work) {
  if (count <= 0) return;
  Pool& pool = *ThePool();
  itemPixels = std::max<int64_t>(itemPixels, 1);
  const int64_t fewest = (kMinPiecePixels + itemPixels - 1) / itemPixels;
  const int64_t most = std::max<int64_t>(1, kMaxPiecePixels / itemPixels);
  const int64_t wanted = int64_t{pool.Threads()} * kPiecesPerThread;
  const int64_t even = (count + wanted - 1) / wanted;
  const int pieceSize = static_cast<int>(std::clamp(even, std::min(fewest, most), most));
  const int pieces = (count + pieceSize - 1) / pieceSize;
  const auto piece = [&](int i) {
    const int begin = i * pieceSize;
    work(begin, std::min(count, begin + pieceSize));
  };
  if (tInsidePiece || pieces == 1 || pool.Threads() == 1) {
    for (int i = 0; i < pieces; ++i) piece(i);
    return;
  }
  pool.Run(pieces, piece);
}

void ParallelStrips(const Rect& area, const std::function<void(const Rect& strip)>& work) {
  const int most = static_cast<int>(std::max<int64_t>(1, kStripPixels / std::max(area.width, 1)));
  ParallelFor(area.height, area.width, [&](int begin, int end) {
    for (int first = begin; first < end; first += most) {
      work({area.x, area.y + first, area.width, std::min(end - first, most)});
    }
  });
}

void ParallelRows(int rows, int64_t rowPixels, const std::function<void(int, int)>& work) {
  ParallelFor(rows, rowPixels, work);
}

}  // namespace coreimage
