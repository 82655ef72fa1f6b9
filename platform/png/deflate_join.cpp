// Raw deflate data compressed on their own, made into a part of a longer stream.
//
// Such data end with a block marked final (the first bit of its header), somewhere in
// the bit stream, and its end-of-block code ends part way into the last byte. To find
// both, the blocks are walked: each block's codes are read and skipped, nothing is
// decoded into bytes, so the walk costs in proportion to the compressed size. The final
// mark is cleared, and an empty stored block (3 zero bits, zero bits to the byte
// boundary, then LEN 0000 and NLEN FFFF) brings the stream to a byte boundary, as a
// sync flush does.

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/png/png_internal.h"

namespace PNGu::detail {

namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kLiteralLengthCodes = 288;
constexpr int kDistanceCodes = 32;
constexpr int kEndOfBlock = 256;
constexpr std::uint8_t kEmptyStoredBlock[4] = {0x00, 0x00, 0xff, 0xff};  // LEN, NLEN

// Lengths of the length codes 257..285: base and extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Extra bits of the distance codes 0..29.
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of the code length code.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Bits read from the least significant end of each byte on, as deflate packs them.
// Reading past the end gives zero bits; Overrun tells when that happened.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Makes at least 56 bits available to Peek.
  void Refill() {
    while (count_ <= 56) {
      const std::uint64_t byte = next_ < size_ ? data_[next_] : 0;
      ++next_;
      bits_ |= byte << count_;
      count_ += 8;
    }
  }
  std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(bits_ & ((1ull << n) - 1)); }
  void Drop(int n) {
    bits_ >>= n;
    count_ -= n;
  }
  std::uint32_t Take(int n) {
    Refill();
    const std::uint32_t value = Peek(n);
    Drop(n);
    return value;
  }
  // The bit position of the next bit to read.
  std::size_t Position() const { return next_ * 8 - static_cast<std::size_t>(count_); }
  void Seek(std::size_t bit) {
    next_ = bit / 8;
    bits_ = 0;
    count_ = 0;
    Refill();
    Drop(static_cast<int>(bit % 8));
  }
  bool Overrun() const { return Position() > size_ * 8; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;  // the next byte to load
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

// A canonical Huffman code, decoded through a table of its first kFastBits bits, and
// code by code (as counted per length) for the rarer longer codes.
class Huffman {
 public:
  static constexpr int kFastBits = 10;

  // False when the lengths over-subscribe the code. An incomplete code is taken; its
  // missing codes fail in Decode.
  bool Build(const std::uint8_t* lengths, int count) {
    counts_.fill(0);
    for (int s = 0; s < count; ++s) ++counts_[lengths[s]];
    counts_[0] = 0;
    int left = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      left = (left << 1) - counts_[len];
      if (left < 0) return false;
    }
    std::array<std::uint16_t, kMaxCodeBits + 2> offsets{};
    std::array<std::uint32_t, kMaxCodeBits + 1> nextCode{};
    std::uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      offsets[len + 1] = static_cast<std::uint16_t>(offsets[len] + counts_[len]);
      code = (code + counts_[len - 1]) << 1;
      nextCode[len] = code;
    }
    fast_.fill(0);
    for (int s = 0; s < count; ++s) {
      const int len = lengths[s];
      if (len == 0) continue;
      symbols_[offsets[len]++] = static_cast<std::uint16_t>(s);
      if (len > kFastBits) continue;
      // Codes are sent from their most significant bit on: the table is indexed by the
      // bits as read, the code reversed.
      const std::uint32_t c = nextCode[len]++;
      std::uint32_t reversed = 0;
      for (int i = 0; i < len; ++i) reversed |= ((c >> i) & 1u) << (len - 1 - i);
      const auto entry = static_cast<std::uint16_t>(s << 4 | len);
      for (std::uint32_t i = reversed; i < fast_.size(); i += 1u << len) fast_[i] = entry;
    }
    return true;
  }

  // The next symbol; -1 for a code the table lacks. The reader must hold 15 bits.
  int Decode(BitReader& in) const {
    const std::uint16_t entry = fast_[in.Peek(kFastBits)];
    if (entry != 0) {
      in.Drop(entry & 15);
      return entry >> 4;
    }
    std::uint32_t bits = in.Peek(kMaxCodeBits);
    int code = 0;
    int first = 0;
    int index = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      code |= static_cast<int>(bits & 1u);
      bits >>= 1;
      const int count = counts_[len];
      if (code - first < count) {
        in.Drop(len);
        return symbols_[index + code - first];
      }
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  std::array<std::uint16_t, 1 << kFastBits> fast_{};  // symbol << 4 | length; 0: not there
  std::array<std::uint16_t, kMaxCodeBits + 1> counts_{};
  std::array<std::uint16_t, kLiteralLengthCodes> symbols_{};  // by code length, then value
};

struct Codes {
  Huffman literalLength;
  Huffman distance;
};

const Codes& FixedCodes() {
  static const Codes codes = [] {
    Codes fixed;
    std::array<std::uint8_t, kLiteralLengthCodes> lengths{};
    for (int s = 0; s < kLiteralLengthCodes; ++s) {
      lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    }
    fixed.literalLength.Build(lengths.data(), kLiteralLengthCodes);
    lengths.fill(5);
    fixed.distance.Build(lengths.data(), kDistanceCodes);
    return fixed;
  }();
  return codes;
}

// Reads a dynamic block's code description.
bool ReadDynamicCodes(BitReader& in, Codes& codes) {
  const int literalCount = static_cast<int>(in.Take(5)) + 257;
  const int distanceCount = static_cast<int>(in.Take(5)) + 1;
  const int lengthCodeCount = static_cast<int>(in.Take(4)) + 4;
  if (literalCount > 286 || distanceCount > 30) return false;
  std::array<std::uint8_t, 19> lengthCodeLengths{};
  for (int i = 0; i < lengthCodeCount; ++i) {
    lengthCodeLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(in.Take(3));
  }
  Huffman lengthCode;
  if (!lengthCode.Build(lengthCodeLengths.data(), 19)) return false;

  std::array<std::uint8_t, 286 + 30> lengths{};
  const int total = literalCount + distanceCount;
  for (int i = 0; i < total;) {
    in.Refill();
    const int symbol = lengthCode.Decode(in);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t value = 0;
    int repeat = 0;
    if (symbol == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
      repeat = 3 + static_cast<int>(in.Take(2));
    } else if (symbol == 17) {
      repeat = 3 + static_cast<int>(in.Take(3));
    } else {
      repeat = 11 + static_cast<int>(in.Take(7));
    }
    if (i + repeat > total) return false;
    while (repeat-- > 0) lengths[i++] = value;
  }
  if (lengths[kEndOfBlock] == 0) return false;
  return codes.literalLength.Build(lengths.data(), literalCount) &&
         codes.distance.Build(lengths.data() + literalCount, distanceCount);
}

// Skips a Huffman block's codes up to its end-of-block code, adding the bytes they
// stand for to `decoded`; false on a code the block lacks or past `limit` bytes.
bool SkipCodes(BitReader& in, const Codes& codes, std::size_t& decoded, std::size_t limit) {
  for (;;) {
    // The most one literal/length and one distance take, with their extra bits: 48.
    in.Refill();
    const int symbol = codes.literalLength.Decode(in);
    if (symbol < 0) return false;
    if (symbol < kEndOfBlock) {
      ++decoded;
    } else if (symbol == kEndOfBlock) {
      return true;
    } else {
      const int code = symbol - 257;
      if (code >= static_cast<int>(kLengthBase.size())) return false;
      decoded += kLengthBase[code] + in.Peek(kLengthExtra[code]);
      in.Drop(kLengthExtra[code]);
      const int distance = codes.distance.Decode(in);
      if (distance < 0 || distance >= static_cast<int>(kDistanceExtra.size())) return false;
      in.Drop(kDistanceExtra[distance]);
    }
    if (decoded > limit) return false;
  }
}

}  // namespace

std::size_t UnfinishDeflate(std::uint8_t* data, std::size_t size, std::size_t decodedSize) {
  BitReader in(data, size);
  Codes dynamic;
  std::size_t decoded = 0;
  std::size_t header = 0;  // the bit position of the block being read
  for (bool last = false; !last;) {
    header = in.Position();
    last = in.Take(1) != 0;
    const std::uint32_t type = in.Take(2);
    if (type == 0) {
      in.Seek((in.Position() + 7) / 8 * 8);
      const std::uint32_t length = in.Take(16);
      if ((in.Take(16) ^ 0xffffu) != length) return 0;
      decoded += length;
      in.Seek(in.Position() + length * 8ull);
    } else if (type == 1) {
      if (!SkipCodes(in, FixedCodes(), decoded, decodedSize)) return 0;
    } else if (type == 2) {
      if (!ReadDynamicCodes(in, dynamic) || !SkipCodes(in, dynamic, decoded, decodedSize)) return 0;
    } else {
      return 0;
    }
    if (in.Overrun()) return 0;
  }
  const std::size_t end = in.Position();
  if ((end + 7) / 8 != size || decoded != decodedSize) return 0;

  data[header / 8] = static_cast<std::uint8_t>(data[header / 8] & ~(1u << (header % 8)));
  const auto unused = static_cast<int>(size * 8 - end);
  data[size - 1] = static_cast<std::uint8_t>(data[size - 1] & (0xff >> unused));
  // The stored block's three header bits fit in the last byte, or start one more.
  if (unused < 3) data[size++] = 0;
  for (const std::uint8_t byte : kEmptyStoredBlock) data[size++] = byte;
  return size;
}

namespace {
constexpr std::size_t kMostStored = 65535;  // a stored block's LEN
constexpr std::size_t kStoredHeader = 5;    // BFINAL and BTYPE in a byte, LEN, NLEN
}  // namespace

std::size_t StoredSize(std::size_t size) {
  return (size + kMostStored - 1) / kMostStored * kStoredHeader + size;
}

std::size_t StoreDeflate(const std::uint8_t* input, std::size_t size, std::uint8_t* out) {
  std::uint8_t* const start = out;
  while (size > 0) {
    const std::size_t length = std::min(size, kMostStored);
    *out++ = 0;  // not final, stored; the other five bits go to the byte boundary
    *out++ = static_cast<std::uint8_t>(length & 0xff);
    *out++ = static_cast<std::uint8_t>(length >> 8);
    *out++ = static_cast<std::uint8_t>(~length & 0xff);
    *out++ = static_cast<std::uint8_t>((~length >> 8) & 0xff);
    std::memcpy(out, input, length);
    out += length;
    input += length;
    size -= length;
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace PNGu::detail
