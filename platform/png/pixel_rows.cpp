// Pixel rows as a PNG file holds them: straight 8-bit RGB or RGBA, then filtered.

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

// Bytes per filter: the filtered value is row[i] minus the prediction from the byte to
// the left (a), above (b) and above-left (c); bytes left of the row count as 0.
enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

inline std::uint8_t PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

void ApplyFilter(Filter filter, const std::uint8_t* row, const std::uint8_t* above,
                 std::size_t bytes, std::size_t bpp, std::uint8_t* out) {
  const std::size_t lead = bpp < bytes ? bpp : bytes;
  switch (filter) {
    case kNone:
      std::memcpy(out, row, bytes);
      return;
    case kSub:
      std::memcpy(out, row, lead);
      for (std::size_t i = lead; i < bytes; ++i) out[i] = row[i] - row[i - bpp];
      return;
    case kUp:
      for (std::size_t i = 0; i < bytes; ++i) out[i] = row[i] - above[i];
      return;
    case kAverage:
      for (std::size_t i = 0; i < lead; ++i) out[i] = row[i] - (above[i] >> 1);
      for (std::size_t i = lead; i < bytes; ++i) {
        out[i] = row[i] - static_cast<std::uint8_t>((row[i - bpp] + above[i]) >> 1);
      }
      return;
    case kPaeth:
      // With a = c = 0 the predictor is b.
      for (std::size_t i = 0; i < lead; ++i) out[i] = row[i] - above[i];
      for (std::size_t i = lead; i < bytes; ++i) {
        out[i] = row[i] - PaethPredictor(row[i - bpp], above[i], above[i - bpp]);
      }
      return;
  }
}

// The sum of the bytes taken as signed values, |(int8_t)v|.
std::uint64_t SignedMagnitude(const std::uint8_t* data, std::size_t bytes) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < bytes; ++i) sum += data[i] < 128 ? data[i] : 256 - data[i];
  return sum;
}

}  // namespace

bool HasTransparency(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* pixels = Pixels(image, y);
    QRgb all = 0xffffffffu;
    for (int x = 0; x < image.width(); ++x) all &= pixels[x];
    if (qAlpha(all) != 255) return true;
  }
  return false;
}

void ConvertRow(const QImage& image, int y, int channels, std::uint8_t* out) {
  const QRgb* pixels = Pixels(image, y);
  const int width = image.width();
  if (channels == 3) {
    // Only called for opaque pictures, whose premultiplied colours are straight.
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<std::uint8_t>(qRed(pixels[x]));
      out[1] = static_cast<std::uint8_t>(qGreen(pixels[x]));
      out[2] = static_cast<std::uint8_t>(qBlue(pixels[x]));
    }
    return;
  }
  const UnpremultiplyTable& table = Unpremultiply();
  for (int x = 0; x < width; ++x, out += 4) {
    const QRgb p = pixels[x];
    const int a = qAlpha(p);
    if (a == 255) {
      out[0] = static_cast<std::uint8_t>(qRed(p));
      out[1] = static_cast<std::uint8_t>(qGreen(p));
      out[2] = static_cast<std::uint8_t>(qBlue(p));
    } else {
      const auto& scale = table[a];
      out[0] = scale[qRed(p)];
      out[1] = scale[qGreen(p)];
      out[2] = scale[qBlue(p)];
    }
    out[3] = static_cast<std::uint8_t>(a);
  }
}

void FilterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int bpp,
               std::uint8_t* out, std::uint8_t* trial) {
  // Candidates are built in `trial`; the best so far is kept in `best`, which starts as
  // `out` so that the usual case needs no copy at the end.
  std::uint8_t* best = out;
  std::uint8_t* next = trial;
  best[0] = kNone;
  std::memcpy(best + 1, row, bytes);
  std::uint64_t bestSum = SignedMagnitude(row, bytes);
  for (Filter filter : {kSub, kUp, kAverage, kPaeth}) {
    next[0] = filter;
    ApplyFilter(filter, row, above, bytes, static_cast<std::size_t>(bpp), next + 1);
    const std::uint64_t sum = SignedMagnitude(next + 1, bytes);
    if (sum < bestSum) {
      bestSum = sum;
      std::swap(best, next);
    }
  }
  if (best != out) std::memcpy(out, best, bytes + 1);
}

}  // namespace PNGu::detail
