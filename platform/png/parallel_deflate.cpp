// One zlib stream compressed in parallel pieces, as pigz does it.
//
// The filtered rows are cut into pieces of whole rows, of at most kPieceInput bytes
// (see MakePlan). Each piece is compressed on its own as raw deflate data, with the 32 KiB of
// filtered data just before it as a preset dictionary, so matches reach back across
// the cut as in a one-thread stream. A piece ends with a sync flush (an empty stored
// block that brings the bit stream to a byte boundary), and the last with the final
// block, so the pieces simply concatenate. The zlib header goes in front, and the
// Adler-32 of the whole input, combined from the pieces' own, at the end.
//
// A piece's dictionary is filtered again by the worker that needs it instead of being
// waited for: filtering is cheap next to deflate, and no piece waits for another.

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>

#include "platform/png/png_internal.h"

namespace PNGu::detail {

namespace {

// Filtered bytes per piece: large enough that the cuts cost next to nothing in size
// (each cut ends a deflate block, whose code tables cost tens of bytes: on smooth faces,
// which shrink a hundredfold, that is a percent at 256 KiB), small enough to spread a
// cross over all cores.
constexpr std::size_t kPieceInput = 1024 * 1024;
// A picture too small for kMinPieces pieces of kPieceInput is cut into kMinPieces
// pieces, none under kMinPieceInput: a 1024 x 1024 face is then spread over eight
// cores, not three, at 0.1 % more bytes on smooth faces. A fixed count, not the pool's size, so
// the stream is the same on every machine.
constexpr int kMinPieces = 8;
constexpr std::size_t kMinPieceInput = 384 * 1024;
// deflate's window: the most a match can reach back, so the most a dictionary can use.
constexpr std::size_t kWindow = 32 * 1024;
constexpr int kWindowBits = 15;
// zlib's default level (6) and memory level; libpng's strategy for filtered rows.
constexpr int kLevel = Z_DEFAULT_COMPRESSION;
constexpr int kMemLevel = 8;
constexpr int kStrategy = Z_FILTERED;
// CMF 0x78: deflate with a 32 KiB window. FLG 0x9c: default level, no preset
// dictionary (a piece's dictionary is data the decoder already holds), check bits.
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x9c};
constexpr std::size_t kZlibTrailer = 4;

struct DeflateEnd {
  void operator()(z_stream* stream) const {
    deflateEnd(stream);
    delete stream;
  }
};
using Deflater = std::unique_ptr<z_stream, DeflateEnd>;

// How the image is cut into pieces.
struct Plan {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::size_t rowBytes = 0;       // one unfiltered row
  std::size_t filteredBytes = 0;  // one filtered row: its filter type byte, then the row
  int rowsPerPiece = 0;
  int pieceCount = 0;
  int dictionaryRows = 0;  // rows before a piece whose filtered data fill the window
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
  plan.dictionaryRows = static_cast<int>((kWindow + plan.filteredBytes - 1) / plan.filteredBytes);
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
  Deflater deflater;
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> above;
  std::vector<std::uint8_t> trial;
  std::vector<std::uint8_t> filtered;
  // Room for a piece's compressed bytes at their largest; the piece keeps only what
  // deflate made of it, so pieces waiting to be written hold little.
  std::vector<std::uint8_t> compressed;
};

bool PrepareDeflater(Scratch& scratch) {
  if (scratch.deflater) return deflateReset(scratch.deflater.get()) == Z_OK;
  auto stream = std::make_unique<z_stream>();
  if (deflateInit2(stream.get(), kLevel, Z_DEFLATED, -kWindowBits, kMemLevel, kStrategy) != Z_OK) {
    return false;
  }
  scratch.deflater.reset(stream.release());
  return true;
}

// Compresses `size` bytes at `data`, appending to `out` from `used` on; `last` ends
// the stream, otherwise the output stops on a byte boundary with a sync flush.
bool Deflate(z_stream* stream, const std::uint8_t* data, std::size_t size, bool last,
             std::vector<std::uint8_t>& out, std::size_t used) {
  constexpr std::size_t kMaxInput = UINT_MAX;  // avail_in is an unsigned int
  constexpr std::size_t kMinRoom = 64 * 1024;
  stream->next_in = const_cast<Bytef*>(data);
  int result = Z_OK;
  do {
    const std::size_t input = std::min(size, kMaxInput);
    size -= input;
    stream->avail_in = static_cast<uInt>(input);
    const int flush = size > 0 ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    do {
      if (out.size() - used < kMinRoom) out.resize(std::max(out.size() * 2, used + kMinRoom));
      const std::size_t room = std::min(out.size() - used, kMaxInput);
      stream->next_out = out.data() + used;
      stream->avail_out = static_cast<uInt>(room);
      result = deflate(stream, flush);
      if (result == Z_STREAM_ERROR) return false;
      used += room - stream->avail_out;
    } while (stream->avail_out == 0);
  } while (size > 0);
  out.resize(used);
  return !last || result == Z_STREAM_END;
}

// Filters and compresses piece `index` into `piece`.
bool CompressPiece(const QImage& image, const Plan& plan, int index, Scratch& scratch,
                   Piece& piece) {
  const int first = index * plan.rowsPerPiece;
  const int end = std::min(plan.height, first + plan.rowsPerPiece);
  const int lead = std::min(first, plan.dictionaryRows);
  const std::size_t fb = plan.filteredBytes;

  scratch.row.resize(plan.rowBytes);
  scratch.above.assign(plan.rowBytes, 0);
  scratch.trial.resize(fb);
  scratch.filtered.resize(static_cast<std::size_t>(end - first + lead) * fb);
  if (first - lead > 0) ConvertRow(image, first - lead - 1, plan.channels, scratch.above.data());
  std::uint8_t* out = scratch.filtered.data();
  int type = 0;
  for (int y = first - lead; y < end; ++y, out += fb) {
    ConvertRow(image, y, plan.channels, scratch.row.data());
    type = FilterRow(scratch.row.data(), scratch.above.data(), plan.rowBytes, plan.channels, type,
                     out, scratch.trial.data());
    std::swap(scratch.row, scratch.above);
  }

  if (!PrepareDeflater(scratch)) return false;
  z_stream* stream = scratch.deflater.get();
  const std::uint8_t* data = scratch.filtered.data() + static_cast<std::size_t>(lead) * fb;
  const std::size_t leadBytes = static_cast<std::size_t>(lead) * fb;
  if (leadBytes > 0) {
    const std::size_t dictionary = std::min(leadBytes, kWindow);
    if (deflateSetDictionary(stream, data - dictionary, static_cast<uInt>(dictionary)) != Z_OK) {
      return false;
    }
  }
  piece.inputSize = static_cast<std::size_t>(end - first) * fb;
  piece.adler = adler32_z(adler32_z(0, nullptr, 0), data, piece.inputSize);

  const bool last = index == plan.pieceCount - 1;
  std::size_t used = 0;
  std::vector<std::uint8_t>& compressed = scratch.compressed;
  compressed.resize(std::max<std::size_t>(
      compressed.capacity(), deflateBound(stream, static_cast<uLong>(piece.inputSize)) + 16));
  if (index == 0) {
    std::copy(std::begin(kZlibHeader), std::end(kZlibHeader), compressed.begin());
    used = sizeof kZlibHeader;
  }
  if (!Deflate(stream, data, piece.inputSize, last, compressed, used)) return false;
  piece.bytes.reserve(compressed.size() + (last ? kZlibTrailer : 0));
  piece.bytes.assign(compressed.begin(), compressed.end());
  if (last) piece.bytes.resize(piece.bytes.size() + kZlibTrailer);  // filled once known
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
    // A worker keeps its buffers from picture to picture: a save of a skybox is seven
    // pictures, and fresh memory for each would be faulted in again each time.
    thread_local Scratch scratch;
    while (!cancelled_) {
      const int index = next_++;
      if (index >= plan_.pieceCount) break;
      Piece& piece = pieces_[static_cast<std::size_t>(index)];
      bool ok = false;
      try {
        ok = CompressPiece(image_, plan_, index, scratch, piece);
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
