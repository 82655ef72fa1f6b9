// Pixel rows as a PNG file holds them: straight 8-bit RGB or RGBA, then filtered.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/png/png_internal.h"

namespace PNGu::detail {

namespace {

// kUnpremultiply[a][c] = round(c * 255 / a), clamped to 255 for values that are not
// valid premultiplied colour (c > a). Row a = 0 is all zeros.
using UnpremultiplyTable = std::array<std::array<std::uint8_t, 256>, 256>;

const UnpremultiplyTable& Unpremultiply() {
  static const UnpremultiplyTable table = [] {
    UnpremultiplyTable t{};
    for (unsigned a = 1; a < 256; ++a) {
      for (unsigned c = 0; c < 256; ++c) {
        const unsigned value = (c * 255 + a / 2) / a;
        t[a][c] = static_cast<std::uint8_t>(value > 255 ? 255 : value);
      }
    }
    return t;
  }();
  return table;
}

const QRgb* Pixels(const QImage& image, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// The five PNG filters. Each byte is stored as its difference from a prediction made
// from the byte to its left (a), the byte above (b) and the byte above-left (c); bytes
// left of the row count as 0. Differences wrap modulo 256.
enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// Of a, b and c, the one nearest to a + b - c; ties go to a, then b.
inline int PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int bc = pb <= pc ? b : c;
  return pa <= pb && pa <= pc ? a : bc;
}

// The byte taken as a signed value, |(int8_t)v|: the size heuristic's measure.
inline unsigned Magnitude(std::uint8_t v) { return v < 128 ? v : 256u - v; }

// Writes `filter` applied to `row` into `out` and returns the sum of the magnitudes.
// The loops are plain so that the compiler vectorizes them.
std::uint64_t ApplyFilter(Filter filter, const std::uint8_t* row, const std::uint8_t* above,
                          std::size_t bytes, std::size_t bpp, std::uint8_t* out) {
  const std::size_t lead = bpp < bytes ? bpp : bytes;
  std::uint64_t sum = 0;
  const auto put = [&sum, out](std::size_t i, int value) {
    out[i] = static_cast<std::uint8_t>(value);
    sum += Magnitude(out[i]);
  };
  switch (filter) {
    case kNone:
      for (std::size_t i = 0; i < bytes; ++i) put(i, row[i]);
      break;
    case kSub:
      for (std::size_t i = 0; i < lead; ++i) put(i, row[i]);
      for (std::size_t i = lead; i < bytes; ++i) put(i, row[i] - row[i - bpp]);
      break;
    case kUp:
      for (std::size_t i = 0; i < bytes; ++i) put(i, row[i] - above[i]);
      break;
    case kAverage:
      for (std::size_t i = 0; i < lead; ++i) put(i, row[i] - (above[i] >> 1));
      for (std::size_t i = lead; i < bytes; ++i) put(i, row[i] - ((row[i - bpp] + above[i]) >> 1));
      break;
    case kPaeth:
      // With a = c = 0 the prediction is b.
      for (std::size_t i = 0; i < lead; ++i) put(i, row[i] - above[i]);
      for (std::size_t i = lead; i < bytes; ++i) {
        put(i, row[i] - PaethPredictor(row[i - bpp], above[i], above[i - bpp]));
      }
      break;
  }
  return sum;
}

}  // namespace

bool HasTransparency(const QImage& image) {
  // The sizes are read once: QImage's getters are calls, which keep the loop from
  // being vectorized.
  const int width = image.width();
  const int height = image.height();
  for (int y = 0; y < height; ++y) {
    const QRgb* pixels = Pixels(image, y);
    QRgb all = 0xffffffffu;
    for (int x = 0; x < width; ++x) all &= pixels[x];
    if (qAlpha(all) != 255) return true;
  }
  return false;
}

void ConvertRow(const QImage& image, int y, int channels, std::uint8_t* out) {
  const QRgb* pixels = Pixels(image, y);
  const int width = image.width();
  const bool fast = HasAvx2();
  const UnpremultiplyTable& table = Unpremultiply();
  // The fast path takes what it can (runs of opaque or clear pixels); the loop below
  // takes the next few pixels it leaves, then hands back.
  constexpr int kPlainRun = 8;
  for (int x = 0; x < width;) {
    if (fast) x += ConvertRowAvx2(pixels + x, width - x, channels, out + x * channels);
    const int stop = std::min(width, x + kPlainRun);
    for (; x < stop; ++x) {
      std::uint8_t* to = out + x * channels;
      const QRgb p = pixels[x];
      const int a = qAlpha(p);
      // Opaque pictures (written as RGB) have straight colours already.
      const auto& scale = table[channels == 3 ? 255 : a];
      to[0] = a == 255 ? static_cast<std::uint8_t>(qRed(p)) : scale[qRed(p)];
      to[1] = a == 255 ? static_cast<std::uint8_t>(qGreen(p)) : scale[qGreen(p)];
      to[2] = a == 255 ? static_cast<std::uint8_t>(qBlue(p)) : scale[qBlue(p)];
      if (channels == 4) to[3] = static_cast<std::uint8_t>(a);
    }
  }
}

int FilterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int bpp,
              int previous, std::uint8_t* out, std::uint8_t* trial) {
  if (HasAvx2()) return FilterRowAvx2(row, above, bytes, bpp, previous, out);
  return FilterRowPlain(row, above, bytes, bpp, out, trial);
}

int FilterRowPlain(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int bpp,
                   std::uint8_t* out, std::uint8_t* trial) {
  const auto step = static_cast<std::size_t>(bpp);
  std::array<std::uint64_t, 5> sums{};
  for (Filter filter : {kNone, kSub, kUp, kAverage, kPaeth}) {
    sums[filter] = ApplyFilter(filter, row, above, bytes, step, trial + 1);
  }
  const int chosen = ChooseFilter(sums);
  out[0] = static_cast<std::uint8_t>(chosen);
  ApplyFilter(static_cast<Filter>(chosen), row, above, bytes, step, out + 1);
  return chosen;
}

int ChooseFilter(const std::array<std::uint64_t, 5>& sums) {
  int least = kNone;
  for (int f = kSub; f <= kPaeth; ++f) {
    if (sums[f] < sums[least]) least = f;
  }
  return sums[least] * 3 < sums[kSub] * 2 ? least : kSub;
}

}  // namespace PNGu::detail
