// The row filter choice with AVX2: one pass over the row measures all five filters and
// writes the one the row above chose; a second writes another when another is chosen.
// The result is FilterRowPlain's, byte for byte: the same measure (the sum of the bytes
// taken as signed) and the same choice (ChooseFilter).
//
// Bytes are widened to 16-bit lanes, 16 at a time, so the Paeth predictor's distances
// need no tricks; a filtered byte is its difference modulo 256, and its magnitude
// min(v, 256 - v) is what the sum adds up.

#include <immintrin.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/png/png_internal.h"

namespace PNGu::detail {

namespace {

enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };
constexpr int kFilterCount = 5;

// 16 bytes at `p`, widened to 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Widen(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The four neighbours of 16 bytes: the bytes themselves (x), left (a), above (b) and
// above-left (c).
struct Neighbours {
  __m256i x, a, b, c;
};

__attribute__((target("avx2"))) inline Neighbours Load(const std::uint8_t* row,
                                                       const std::uint8_t* above, std::size_t i,
                                                       std::size_t bpp) {
  return {Widen(row + i), Widen(row + i - bpp), Widen(above + i), Widen(above + i - bpp)};
}

// The nearest of a, b and c to a + b - c; ties go to a, then b.
__attribute__((target("avx2"))) inline __m256i Paeth(const Neighbours& n) {
  const __m256i pa = _mm256_abs_epi16(_mm256_sub_epi16(n.b, n.c));
  const __m256i pb = _mm256_abs_epi16(_mm256_sub_epi16(n.a, n.c));
  const __m256i pc =
      _mm256_abs_epi16(_mm256_add_epi16(_mm256_sub_epi16(n.b, n.c), _mm256_sub_epi16(n.a, n.c)));
  const __m256i notA = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
  const __m256i bc = _mm256_blendv_epi8(n.b, n.c, _mm256_cmpgt_epi16(pb, pc));
  return _mm256_blendv_epi8(n.a, bc, notA);
}

__attribute__((target("avx2"))) inline __m256i Average(const Neighbours& n) {
  return _mm256_srli_epi16(_mm256_add_epi16(n.a, n.b), 1);
}

// The filtered bytes x - prediction, modulo 256, in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Residual(__m256i x, __m256i prediction) {
  return _mm256_and_si256(_mm256_sub_epi16(x, prediction), _mm256_set1_epi16(0xff));
}

// Adds the magnitudes of 16 filtered bytes (in 16-bit lanes) to four 64-bit sums.
__attribute__((target("avx2"))) inline __m256i AddMagnitudes(__m256i sums, __m256i residual) {
  const __m256i magnitude =
      _mm256_min_epi16(residual, _mm256_sub_epi16(_mm256_set1_epi16(256), residual));
  // The high byte of every lane is 0, so the byte sums are the lane sums.
  return _mm256_add_epi64(sums, _mm256_sad_epu8(magnitude, _mm256_setzero_si256()));
}

__attribute__((target("avx2"))) inline std::uint64_t Total(__m256i sums) {
  alignas(32) std::array<std::uint64_t, 4> lanes;
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.data()), sums);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

// The filtered byte of one filter at `i`, computed plainly (the row's ends).
std::uint8_t FilterByte(Filter filter, const std::uint8_t* row, const std::uint8_t* above,
                        std::size_t i, std::size_t bpp) {
  const int x = row[i], b = above[i];
  const int a = i >= bpp ? row[i - bpp] : 0, c = i >= bpp ? above[i - bpp] : 0;
  int prediction = 0;
  switch (filter) {
    case kNone:
      prediction = 0;
      break;
    case kSub:
      prediction = a;
      break;
    case kUp:
      prediction = b;
      break;
    case kAverage:
      prediction = (a + b) >> 1;
      break;
    case kPaeth: {
      const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
      prediction = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      break;
    }
  }
  return static_cast<std::uint8_t>(x - prediction);
}

unsigned Magnitude(std::uint8_t v) { return v < 128 ? v : 256u - v; }

// Stores the low bytes of 16 lanes at `out`.
__attribute__((target("avx2"))) inline void StoreBytes(std::uint8_t* out, __m256i lanes) {
  // Packing works within each 128-bit half; the permute brings the two halves' bytes
  // together in the low half.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lanes, lanes), 0xd8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

// The sums of all five filters' magnitudes over the row; the output of filter `guess`
// is written to `out` on the way, so a row that picks the same filter as the row before
// needs no second pass.
__attribute__((target("avx2"))) std::array<std::uint64_t, kFilterCount> MeasureFilters(
    const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::size_t bpp,
    Filter guess, std::uint8_t* out) {
  std::array<std::uint64_t, kFilterCount> sums{};
  const auto plainByte = [&](std::size_t i) {
    for (int f = 0; f < kFilterCount; ++f) {
      const std::uint8_t v = FilterByte(static_cast<Filter>(f), row, above, i, bpp);
      sums[f] += Magnitude(v);
      if (f == guess) out[i] = v;
    }
  };
  // The first bpp bytes have no left neighbours, and the vector loop reads bpp back.
  const std::size_t lead = bpp < bytes ? bpp : bytes;
  std::size_t i = 0;
  for (; i < lead; ++i) plainByte(i);
  __m256i none = _mm256_setzero_si256(), sub = none, up = none, average = none, paeth = none;
  for (; i + 16 <= bytes; i += 16) {
    const Neighbours n = Load(row, above, i, bpp);
    const __m256i residuals[kFilterCount] = {n.x, Residual(n.x, n.a), Residual(n.x, n.b),
                                             Residual(n.x, Average(n)), Residual(n.x, Paeth(n))};
    none = AddMagnitudes(none, residuals[kNone]);
    sub = AddMagnitudes(sub, residuals[kSub]);
    up = AddMagnitudes(up, residuals[kUp]);
    average = AddMagnitudes(average, residuals[kAverage]);
    paeth = AddMagnitudes(paeth, residuals[kPaeth]);
    StoreBytes(out + i, residuals[guess]);
  }
  sums[kNone] += Total(none);
  sums[kSub] += Total(sub);
  sums[kUp] += Total(up);
  sums[kAverage] += Total(average);
  sums[kPaeth] += Total(paeth);
  for (; i < bytes; ++i) plainByte(i);
  return sums;
}

// Writes `filter` applied to the row into `out`.
__attribute__((target("avx2"))) void WriteFilter(Filter filter, const std::uint8_t* row,
                                                 const std::uint8_t* above, std::size_t bytes,
                                                 std::size_t bpp, std::uint8_t* out) {
  if (filter == kNone) {
    std::memcpy(out, row, bytes);
    return;
  }
  const std::size_t lead = bpp < bytes ? bpp : bytes;
  std::size_t i = 0;
  for (; i < lead; ++i) out[i] = FilterByte(filter, row, above, i, bpp);
  for (; i + 16 <= bytes; i += 16) {
    const Neighbours n = Load(row, above, i, bpp);
    __m256i prediction;
    switch (filter) {
      case kSub:
        prediction = n.a;
        break;
      case kUp:
        prediction = n.b;
        break;
      case kAverage:
        prediction = Average(n);
        break;
      default:
        prediction = Paeth(n);
        break;
    }
    StoreBytes(out + i, Residual(n.x, prediction));
  }
  for (; i < bytes; ++i) out[i] = FilterByte(filter, row, above, i, bpp);
}

}  // namespace

__attribute__((target("avx2"))) int ConvertRowAvx2(const QRgb* pixels, int width, int channels,
                                                   std::uint8_t* out) {
  // Memory holds a pixel as B, G, R, A; these put R, G, B (and A) first in each 128-bit
  // half, four pixels at a time; -1 clears a byte.
  const __m256i toRgb = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                         1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i toRgba = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2,
                                          1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  int x = 0;
  if (channels == 3) {
    // Each half's 12 bytes are stored with 16-byte writes; the last pixels are left to
    // the caller so that no write passes the row's end.
    for (; x + 8 + 2 <= width; x += 8, out += 24) {
      const __m256i rgb = _mm256_shuffle_epi8(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x)), toRgb);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(rgb));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(rgb, 1));
    }
    return x;
  }
  // Runs of eight opaque or eight fully clear pixels; the others are left to the caller.
  for (; x + 8 <= width; x += 8, out += 32) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x));
    const __m256i alpha = _mm256_and_si256(p, opaque);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_shuffle_epi8(p, toRgba));
    } else if (_mm256_testz_si256(alpha, alpha)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_setzero_si256());
    } else {
      break;
    }
  }
  return x;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

int FilterRowAvx2(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int bpp,
                  int previous, std::uint8_t* out) {
  const auto step = static_cast<std::size_t>(bpp);
  const auto guess =
      static_cast<Filter>(previous >= kNone && previous <= kPaeth ? previous : kNone);
  const auto sums = MeasureFilters(row, above, bytes, step, guess, out + 1);
  const int best = ChooseFilter(sums);
  out[0] = static_cast<std::uint8_t>(best);
  if (best != guess) WriteFilter(static_cast<Filter>(best), row, above, bytes, step, out + 1);
  return best;
}

}  // namespace PNGu::detail
