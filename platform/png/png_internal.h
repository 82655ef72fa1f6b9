#pragma once
// The PNG writer's private parts, shared by the files of this folder only.

#include <sys/types.h>

#include <QImage>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace PNGu::detail {

using Bytes = std::span<const std::uint8_t>;

// ---- Pixel rows (pixel_rows.cpp) ------------------------------------------------

// True when any pixel of `image` (Format_ARGB32_Premultiplied) has alpha below 255.
bool HasTransparency(const QImage& image);

// Writes row `y` of `image` (Format_ARGB32_Premultiplied) as straight 8-bit RGB
// (`channels` 3) or RGBA (4). Colours are un-premultiplied with exact rounding,
// round(c * 255 / a), so premultiplying them again gives back the picture's values;
// a fully transparent pixel is written as 0, 0, 0, 0.
void ConvertRow(const QImage& image, int y, int channels, std::uint8_t* out);

// PNG row filtering: writes the filter type byte and the filtered row (bytes + 1 in
// all) to `out`, and returns the filter type. `above` is the unfiltered row above, all
// zeros for the first row; `bpp` is the bytes per pixel. The filter is chosen per row by
// ChooseFilter from each filter's sum of absolute values of its output, taken as signed
// bytes. `previous` is the type the row above chose (any type for the first row): only
// a hint, which saves work when it is chosen again. `trial` is scratch of bytes + 1.
int FilterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int bpp,
              int previous, std::uint8_t* out, std::uint8_t* trial);
// The filter type for a row whose five filters (None, Sub, Up, Average, Paeth) give
// `sums`: Sub, unless another filter's sum is more than a third smaller, then the one of
// least sum (the earlier on a tie). Measured on the faces and crosses a run makes, this
// gives fewer bytes than the least sum alone (libpng's adaptive choice): Sub keeps the
// statistics of neighbouring rows alike, which deflate rewards; video frames gain most.
// A third gave the fewest bytes on both smooth (every filter at maximum) and
// detailed (neutral) skyboxes; a tenth gave 1.6 % and 3 % more.
int ChooseFilter(const std::array<std::uint64_t, 5>& sums);
// FilterRow on every machine, without vector instructions of its own: the reference the
// fast path is held to.
int FilterRowPlain(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int bpp,
                   std::uint8_t* out, std::uint8_t* trial);
// With AVX2 (pixel_rows_avx2.cpp), for processors where HasAvx2() holds: ConvertRow's
// first pixels of `width` as far as they come in runs the fast path takes (any opaque
// pixels for `channels` 3; runs of eight opaque or eight clear pixels for 4), giving
// the number converted; and FilterRow.
int ConvertRowAvx2(const QRgb* pixels, int width, int channels, std::uint8_t* out);
bool HasAvx2();
int FilterRowAvx2(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int bpp,
                  int previous, std::uint8_t* out);

// ---- Worker pool (worker_pool.cpp) ----------------------------------------------

// A fixed set of threads running submitted tasks in the order given.
class WorkerPool {
 public:
  // Starts up to `threadCount` threads; when the system refuses one, the pool keeps
  // those it has. A pool without threads runs each task in Submit. A thread that has run
  // a task and then waits `idle` for the next runs `release` (which must not throw)
  // once, to give back what its tasks kept for the next ones.
  explicit WorkerPool(unsigned threadCount, std::function<void()> release = {},
                      std::chrono::milliseconds idle = std::chrono::seconds(1));
  // Lets the queued tasks finish, then joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned Size() const { return static_cast<unsigned>(threads_.size()); }
  // Tasks must not throw.
  void Submit(std::function<void()> task);

 private:
  bool StartThread();
  void Work();

  const std::function<void()> release_;
  const std::chrono::milliseconds idle_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The process's pool: one thread per core, started on first use. Its threads give back
// their compression buffers (ReleaseWorkerScratch) a second after their last piece: a
// save of several pictures keeps them from picture to picture, and they go between
// saves.
WorkerPool& SharedWorkerPool();

// ---- Joining deflate data (deflate_join.cpp) ------------------------------------

// Bytes UnfinishDeflate may add at the end.
constexpr std::size_t kUnfinishGrowth = 5;

// Makes raw deflate data compressed on their own into data that more deflate data may
// follow in one stream. `data` holds `size` bytes, exactly one raw deflate stream that
// decodes to `decodedSize` bytes, and room for kUnfinishGrowth more. Clears the final
// mark of its last block and appends an empty stored block, so that the data end on a
// byte boundary with the stream still open. Returns the new size; 0, with `data`
// unchanged, when the data are not such a stream.
std::size_t UnfinishDeflate(std::uint8_t* data, std::size_t size, std::size_t decodedSize);

// Room StoreDeflate needs for `size` bytes.
std::size_t StoredSize(std::size_t size);
// Writes `size` bytes at `input` to `out` as stored (uncompressed) deflate blocks, none
// final, so more deflate data may follow; returns the bytes written.
std::size_t StoreDeflate(const std::uint8_t* input, std::size_t size, std::uint8_t* out);

// ---- Parallel compression (parallel_deflate.cpp) --------------------------------

// libdeflate's level for the rows: on skyboxes, smooth or detailed, the least whose
// files are smaller than other programs' PNG files of the same pictures (6 gives 7 %
// more bytes on smooth faces than zlib's default level).
constexpr int kDeflateLevel = 7;

// Filters the rows of `image` (Format_ARGB32_Premultiplied) as 8-bit RGB (`channels` 3)
// or RGBA (4) and compresses them as one zlib stream at kDeflateLevel. The
// stream is handed to `writePiece` in order, in pieces of a few hundred KiB, each fit to be
// one IDAT chunk. Pieces are filtered and compressed in parallel on `pool`, or one after
// another on the calling thread when the pool has no threads; the stream is the same.
// False when compression fails or `writePiece` returns false; returns only when no task of
// the call runs any more.
bool DeflateImage(const QImage& image, int channels, const std::function<bool(Bytes)>& writePiece,
                  WorkerPool& pool = SharedWorkerPool());
// Frees the buffers DeflateImage keeps on the calling thread (a pool's thread) for the
// next pieces it compresses.
void ReleaseWorkerScratch();

// ---- The file (replacement_file.cpp) --------------------------------------------

// An owned POSIX file descriptor.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Closes now; false when close reports an error (a late write error on some
  // file systems).
  bool Close();

 private:
  int fd_ = -1;
};

// A new file written beside its target and renamed over it only once complete.
// Until Commit succeeds the target is untouched; a file never committed is removed
// when this object goes.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates an empty temporary file with a unique hidden name in the folder of
  // `target`, exclusively, with permissions 0666 less the umask. False when the
  // folder cannot be opened or written to, or `target` is a folder.
  bool Open(const std::filesystem::path& target);
  // Appends bytes. A failed write (disk full, I/O error, file size limit) is kept:
  // later writes do nothing and Commit fails.
  void Write(const void* data, std::size_t size) noexcept;
  bool Failed() const { return failed_; }
  // Writes out the buffer, syncs the file, closes it and renames it over the target.
  bool Commit();

 private:
  bool Flush() noexcept;
  bool WriteAll(const std::uint8_t* data, std::size_t size) noexcept;

  Descriptor folder_;
  Descriptor file_;
  std::string tempName_;
  std::string targetName_;
  std::vector<std::uint8_t> buffer_;
  off_t written_ = 0;         // bytes in the file
  off_t writebackStart_ = 0;  // bytes before this are already on their way to disk
  bool failed_ = false;
  bool committed_ = false;
};

// ---- PNG chunks through libpng (png_chunks.cpp) ---------------------------------

// Writes a PNG file's signature and chunks to a ReplacementFile through libpng.
class PngChunkWriter {
 public:
  explicit PngChunkWriter(ReplacementFile& out);
  ~PngChunkWriter();
  PngChunkWriter(const PngChunkWriter&) = delete;
  PngChunkWriter& operator=(const PngChunkWriter&) = delete;

  // The signature, IHDR (8 bits, RGB for `channels` 3, RGBA for 4, no interlacing)
  // and, when `gamma` is not 0, gAMA. False when libpng refuses a value (a size of 0
  // or over 2^31 - 1, a gamma a gAMA chunk cannot hold) or writing fails.
  bool WriteHeader(std::uint32_t width, std::uint32_t height, int channels, float gamma);
  // One chunk with its length and CRC; `type` is four letters ("IDAT", "IEND").
  bool WriteChunk(const char* type, Bytes data);

 private:
  struct Png;
  ReplacementFile& out_;
  std::unique_ptr<Png> png_;
};

}  // namespace PNGu::detail
