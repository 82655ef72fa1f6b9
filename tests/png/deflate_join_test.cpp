// Pieces of raw deflate data compressed on their own, joined into one stream: zlib must
// decode the whole stream to the pieces' input, whatever block types the pieces hold
// (stored, fixed, dynamic) and wherever in a byte their last block ends.

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/png/png_internal.h"

namespace {

using PNGu::detail::kUnfinishGrowth;
using PNGu::detail::UnfinishDeflate;
using Bytes = std::vector<std::uint8_t>;

struct FreeCompressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

Bytes Compress(libdeflate_compressor* compressor, const Bytes& input) {
  Bytes out(libdeflate_deflate_compress_bound(compressor, input.size()) + kUnfinishGrowth);
  const std::size_t size =
      libdeflate_deflate_compress(compressor, input.data(), input.size(), out.data(), out.size());
  EXPECT_GT(size, 0u);
  out.resize(size);
  return out;
}

// The raw deflate stream `stream` decoded by zlib; empty when it does not end exactly
// at its last byte.
Bytes Inflate(const Bytes& stream, std::size_t expected) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
  Bytes out(expected + 1);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  const bool whole = result == Z_STREAM_END && z.avail_in == 0;
  out.resize(z.total_out);
  inflateEnd(&z);
  return whole ? out : Bytes{};
}

// Piece contents that make libdeflate choose each kind of block.
using Content = std::function<std::uint8_t(std::mt19937&, std::size_t)>;
const std::vector<Content>& Contents() {
  static const std::vector<Content> contents = {
      [](std::mt19937& r, std::size_t) { return static_cast<std::uint8_t>(r()); },  // noise
      [](std::mt19937&, std::size_t) { return std::uint8_t{0}; },                   // zeros
      [](std::mt19937&, std::size_t i) { return static_cast<std::uint8_t>(i / 97); },
      [](std::mt19937& r, std::size_t i) {  // filtered rows: small differences
        return static_cast<std::uint8_t>(i % 3 == 0 ? r() % 5 : 1);
      },
      [](std::mt19937&, std::size_t i) {
        return static_cast<std::uint8_t>("the quick brown fox "[i % 20]);
      },
  };
  return contents;
}

struct LevelCase {
  const char* name;
  int level;
};

void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name; }

class JoinedPieces : public testing::TestWithParam<LevelCase> {};

// Many pieces of every content and of lengths from one byte to past a stored block's
// 65535, joined, some of them stored; the last keeps its final block.
TEST_P(JoinedPieces, DecodeAsOneStreamToTheirInput) {
  const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
      libdeflate_alloc_compressor(GetParam().level));
  ASSERT_TRUE(compressor);
  std::mt19937 random(42);
  Bytes input;
  Bytes stream;
  bool spilled = false;  // the empty stored block's header took one more byte
  bool fitted = false;   // it fitted in the last byte
  constexpr int kPieces = 80;
  for (int p = 0; p < kPieces; ++p) {
    const std::size_t length = p % 10 == 0 ? 1 + p / 10 : 1 + random() % 90000;
    Bytes piece(length);
    for (std::size_t i = 0; i < length; ++i)
      piece[i] = Contents()[static_cast<std::size_t>(p) % Contents().size()](random, i);
    input.insert(input.end(), piece.begin(), piece.end());
    if (p % 7 == 3) {  // stored as it is, as a piece the walk refuses is
      Bytes stored(PNGu::detail::StoredSize(length));
      ASSERT_EQ(PNGu::detail::StoreDeflate(piece.data(), length, stored.data()), stored.size());
      stream.insert(stream.end(), stored.begin(), stored.end());
      continue;
    }
    Bytes compressed = Compress(compressor.get(), piece);
    if (p < kPieces - 1) {
      const std::size_t size = compressed.size();
      compressed.resize(size + kUnfinishGrowth);
      const std::size_t joined = UnfinishDeflate(compressed.data(), size, length);
      ASSERT_TRUE(joined == size + 4 || joined == size + 5) << "piece " << p << ": " << joined;
      (joined == size + 5 ? spilled : fitted) = true;
      compressed.resize(joined);
    }
    stream.insert(stream.end(), compressed.begin(), compressed.end());
  }
  EXPECT_TRUE(Inflate(stream, input.size()) == input) << "the joined stream decodes otherwise";
  if (GetParam().level > 0) {
    EXPECT_TRUE(spilled && fitted) << "both ends of a piece were not tried";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, JoinedPieces,
                         testing::Values(LevelCase{"StoredOnly", 0}, LevelCase{"Fastest", 1},
                                         LevelCase{"Default", 6}, LevelCase{"Slowest", 12}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                           return info.param.name;
                         });

// Data that are not one whole stream of the size given are refused and left as they were.
TEST(UnfinishDeflate, RefusesWhatIsNotOneWholeStreamAndChangesNothing) {
  const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
      libdeflate_alloc_compressor(6));
  Bytes input(50000);
  std::mt19937 random(3);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<std::uint8_t>(random() % 7);
  const Bytes good = Compress(compressor.get(), input);
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t decoded;
    bool corrupt;
  };
  const Case cases[] = {
      {"cut short", good.size() - 1, input.size(), false},
      {"a byte too many", good.size() + 1, input.size(), false},
      {"decodes to more", good.size(), input.size() - 1, false},
      {"decodes to less", good.size(), input.size() + 1, false},
      {"a reserved block type", good.size(), input.size(), true},
  };
  for (const Case& c : cases) {
    Bytes data = good;
    data.resize(good.size() + 1 + kUnfinishGrowth, 0);
    if (c.corrupt) data[0] |= 0x06;  // the first block's type bits: 11
    const Bytes before = data;
    EXPECT_EQ(UnfinishDeflate(data.data(), c.size, c.decoded), 0u) << c.name;
    EXPECT_TRUE(data == before) << c.name << ": the data were changed";
  }
}

}  // namespace
