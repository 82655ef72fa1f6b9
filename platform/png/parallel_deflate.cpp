// One zlib stream compressed in parallel pieces.
//
// The filtered rows are cut into pieces of whole rows, of at most kPieceInput bytes
// (see MakePlan). Each piece is compressed on its own by libdeflate as raw deflate
// data, which end with a block marked final; every piece but the last is then made to
// end on a byte boundary with the stream still open (UnfinishDeflate), so the pieces
// simply concatenate. The zlib header goes in front, and the Adler-32 of the whole
// input, combined from the pieces' own, at the end.

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/png/png_internal.h"

namespace PNGu::detail {

namespace {

// Filtered bytes per piece: large enough that the cuts cost little in size (a piece
// starts with nothing to match against and ends a deflate block: 0.4 % more bytes on
// smooth skyboxes than at 4 MiB, 0.6 % fewer than at 512 KiB), small enough to spread a
// cross over all cores and keep each worker's buffers small.
constexpr std::size_t kPieceInput = 1024 * 1024;
// A picture too small for kMinPieces pieces of kPieceInput is cut into kMinPieces
// pieces, none under kMinPieceInput: a 1920 x 1080 face is then sixteen pieces, so eight
// cores finish it close together (with eight, the slowest piece kept the others waiting
// a third of the time), at 0.3 % more bytes. A fixed count, not the pool's size, so the
// stream is the same on every machine.
constexpr int kMinPieces = 16;
constexpr std::size_t kMinPieceInput = 256 * 1024;
// CMF 0x78: deflate with a 32 KiB window. FLG 0xda: a level above the default (only a
// hint to readers), no preset dictionary, check bits.
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0xda};
constexpr std::size_t kZlibTrailer = 4;

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};
using Compressor = std::unique_ptr<libdeflate_compressor, FreeCompressor>;

// How the image is cut into pieces.
struct Plan {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::size_t rowBytes = 0;       // one unfiltered row
  std::size_t filteredBytes = 0;  // one filtered row: its filter type byte, then the row
  int rowsPerPiece = 0;
  int pieceCount = 0;
};

Plan MakePlan(const QImage& image, int channels) {
  Plan plan;
  plan.width = image.width();
  plan.height = image.height();
  plan.channels = channels;
  plan.rowBytes = static_cast<std::size_t>(plan.width) * static_cast<std::size_t>(channels);
  plan.filteredBytes = plan.rowBytes + 1;
  const std::size_t height = static_cast<std::size_t>(plan.height);
  const std::size_t evenRows = (height + kMinPieces - 1) / kMinPieces;
  const std::size_t rows = std::max<std::size_t>(
      1,
      std::clamp(evenRows, kMinPieceInput / plan.filteredBytes, kPieceInput / plan.filteredBytes));
  plan.rowsPerPiece =
      static_cast<int>(std::min<std::size_t>(rows, static_cast<std::size_t>(plan.height)));
  plan.pieceCount = (plan.height + plan.rowsPerPiece - 1) / plan.rowsPerPiece;
  return plan;
}

// A compressed piece and what the stream's trailer needs of it.
struct Piece {
  std::vector<std::uint8_t> bytes;
  uLong adler = 0;
  std::size_t inputSize = 0;
  bool done = false;
  bool ok = false;
};

// One worker's buffers, kept across the pieces it compresses.
struct Scratch {
  Compressor compressor;
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> above;
  std::vector<std::uint8_t> trial;
  std::vector<std::uint8_t> filtered;
  // Room for a piece's compressed bytes at their largest; the piece keeps only what
  // deflate made of it, so pieces waiting to be written hold little.
  std::vector<std::uint8_t> compressed;
};

// A pool thread keeps its buffers from picture to picture, until its pool has it give
// them back (ReleaseWorkerScratch): a save of a skybox is seven pictures, and fresh
// memory for each would be faulted in again each time.
thread_local std::unique_ptr<Scratch> workerScratch;

// Filters and compresses piece `index` into `piece`.
bool CompressPiece(const QImage& image, const Plan& plan, int index, Scratch& scratch,
                   Piece& piece) {
  const int first = index * plan.rowsPerPiece;
  const int end = std::min(plan.height, first + plan.rowsPerPiece);
  const std::size_t fb = plan.filteredBytes;

  scratch.row.resize(plan.rowBytes);
  scratch.above.assign(plan.rowBytes, 0);
  scratch.trial.resize(fb);
  scratch.filtered.resize(static_cast<std::size_t>(end - first) * fb);
  if (first > 0) ConvertRow(image, first - 1, plan.channels, scratch.above.data());
  std::uint8_t* out = scratch.filtered.data();
  int type = 0;
  for (int y = first; y < end; ++y, out += fb) {
    ConvertRow(image, y, plan.channels, scratch.row.data());
    type = FilterRow(scratch.row.data(), scratch.above.data(), plan.rowBytes, plan.channels, type,
                     out, scratch.trial.data());
    std::swap(scratch.row, scratch.above);
  }

  if (!scratch.compressor) scratch.compressor.reset(libdeflate_alloc_compressor(kDeflateLevel));
  if (!scratch.compressor) return false;
  const std::uint8_t* data = scratch.filtered.data();
  piece.inputSize = scratch.filtered.size();
  piece.adler = libdeflate_adler32(1, data, piece.inputSize);

  const std::size_t header = index == 0 ? sizeof kZlibHeader : 0;
  const std::size_t bound =
      libdeflate_deflate_compress_bound(scratch.compressor.get(), piece.inputSize);
  std::vector<std::uint8_t>& compressed = scratch.compressed;
  if (compressed.size() < header + bound + kUnfinishGrowth) {
    compressed.resize(header + bound + kUnfinishGrowth);
  }
  std::copy_n(kZlibHeader, header, compressed.begin());
  std::size_t size = libdeflate_deflate_compress(scratch.compressor.get(), data, piece.inputSize,
                                                 compressed.data() + header, bound);
  if (size == 0) return false;
  const bool last = index == plan.pieceCount - 1;
  if (!last) {
    const std::size_t joined = UnfinishDeflate(compressed.data() + header, size, piece.inputSize);
    // Data the walk does not take whole are stored instead: a larger file, never a
    // failed one.
    if (joined == 0) {
      compressed.resize(std::max(compressed.size(), header + StoredSize(piece.inputSize)));
      size = StoreDeflate(data, piece.inputSize, compressed.data() + header);
    } else {
      size = joined;
    }
  }
  size += header;
  piece.bytes.reserve(size + (last ? kZlibTrailer : 0));
  piece.bytes.assign(compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(size));
  if (last) piece.bytes.resize(size + kZlibTrailer);  // filled once known
  return true;
}

// The pieces of one image and the workers compressing them. Workers take the next
// piece in order, so pieces finish roughly in the order they are written.
class Job {
 public:
  Job(const QImage& image, const Plan& plan)
      : image_(image), plan_(plan), pieces_(static_cast<std::size_t>(plan.pieceCount)) {}

  // Stops handing out pieces and waits for the workers, whatever way the writer
  // leaves: they use this object and the image.
  ~Job() {
    cancelled_ = true;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
  }

  void Start(WorkerPool& pool) {
    const unsigned workers = std::min(pool.Size(), static_cast<unsigned>(plan_.pieceCount));
    running_ = static_cast<int>(workers);
    for (unsigned i = 0; i < workers; ++i) pool.Submit([this] { Work(); });
  }

  // Waits for piece `index`; nullptr when it failed.
  Piece* Wait(int index) {
    Piece& piece = pieces_[static_cast<std::size_t>(index)];
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&piece] { return piece.done; });
    return piece.ok ? &piece : nullptr;
  }

 private:
  void Work() {
    while (!cancelled_) {
      const int index = next_++;
      if (index >= plan_.pieceCount) break;
      Piece& piece = pieces_[static_cast<std::size_t>(index)];
      bool ok = false;
      try {
        if (!workerScratch) workerScratch = std::make_unique<Scratch>();
        ok = CompressPiece(image_, plan_, index, *workerScratch, piece);
      } catch (const std::exception&) {
        ok = false;  // out of memory: this file fails, the program goes on
      }
      std::lock_guard lock(mutex_);
      piece.ok = ok;
      piece.done = true;
      changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
  }

  const QImage& image_;
  const Plan& plan_;
  std::vector<Piece> pieces_;
  std::atomic<int> next_{0};
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0;
};

void PutTrailer(Piece& piece, uLong adler) {
  std::uint8_t* end = piece.bytes.data() + piece.bytes.size();
  for (int i = 1; i <= 4; ++i, adler >>= 8) end[-i] = static_cast<std::uint8_t>(adler & 0xff);
}

}  // namespace

void ReleaseWorkerScratch() { workerScratch.reset(); }

bool DeflateImage(const QImage& image, int channels, const std::function<bool(Bytes)>& writePiece,
                  WorkerPool& pool) {
  const Plan plan = MakePlan(image, channels);
  uLong adler = adler32(0, nullptr, 0);
  if (plan.pieceCount == 1 || pool.Size() == 0) {
    Scratch scratch;
    for (int i = 0; i < plan.pieceCount; ++i) {
      Piece piece;
      if (!CompressPiece(image, plan, i, scratch, piece)) return false;
      adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.inputSize));
      if (i == plan.pieceCount - 1) PutTrailer(piece, adler);
      if (!writePiece(piece.bytes)) return false;
    }
    return true;
  }

  Job job(image, plan);
  job.Start(pool);
  for (int i = 0; i < plan.pieceCount; ++i) {
    Piece* piece = job.Wait(i);
    if (!piece) return false;
    adler = adler32_combine(adler, piece->adler, static_cast<z_off_t>(piece->inputSize));
    if (i == plan.pieceCount - 1) PutTrailer(*piece, adler);
    if (!writePiece(piece->bytes)) return false;  // the job's end stops the workers
    piece->bytes = {};  // written: its memory can go while the rest are compressed
  }
  return true;
}

}  // namespace PNGu::detail
