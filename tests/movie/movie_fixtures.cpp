/*
 * Helpers that write frames which encode their own index and read that index back from a decoded
 * picture, plus a temporary folder that deletes itself. SolidFrames paints frame n in
 * FrameColour(n), which SolidFrameIndex matches exactly, so it suits lossless codecs.
 * StripedFrames writes n as eight black or white stripes, which StripedFrameIndex reads back with
 * a threshold, so it survives lossy coding.
 */
#include "tests/movie/movie_fixtures.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace movietest {

TempDir::TempDir() {
  std::random_device seed;
  const auto base = std::filesystem::temp_directory_path();
  // create_directory returns false when the name already exists, so a name collision just moves on
  // to the next random name; after 100 failures the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("zenithor-movie-test-" + std::to_string(seed()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

QColor FrameColour(int frame) {
  // Odd multipliers make each channel a permutation of 0..255, so colours never repeat.
  return QColor((frame * 53 + 7) & 0xFF, (frame * 97 + 40) & 0xFF, (frame * 151 + 90) & 0xFF);
}

testenc::FramePainter Fill(QColor c) {
  return [c](int, const testenc::RGBAFrame& frame) {
    frame.Fill(0, 0, frame.width, frame.height, static_cast<uint8_t>(c.red()),
               static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
  };
}

testenc::FramePainter SolidFrames() {
  return [](int index, const testenc::RGBAFrame& frame) { Fill(FrameColour(index))(index, frame); };
}

int SolidFrameIndex(const gui::Picture& picture) {
  const QColor centre = PixelAt(picture, picture.Width() / 2, picture.Height() / 2);
  // Only exact equality counts, so a lossy decode that shifts any channel by one level gives -1;
  // the first matching frame in 0..255 wins.
  for (int frame = 0; frame < 256; ++frame) {
    if (FrameColour(frame) == centre) return frame;
  }
  return -1;
}

testenc::FramePainter StripedFrames() {
  return [](int index, const testenc::RGBAFrame& frame) {
    for (int bit = 0; bit < 8; ++bit) {
      // Only the low eight bits of the index are drawn, so frame 256 looks like frame 0; frame 50
      // (00110010) lights stripes 2, 3 and 6.
      const uint8_t level = (index >> (7 - bit)) & 1 ? 0xFF : 0x00;
      frame.Fill(bit * frame.width / 8, 0, (bit + 1) * frame.width / 8, frame.height, level, level,
                 level);
    }
  };
}

int StripedFrameIndex(const gui::Picture& picture) {
  int index = 0;
  for (int bit = 0; bit < 8; ++bit) {
    // (2*bit+1)/16 of the width is the centre of stripe bit, e.g. x = 24 for bit 1 at width 128.
    const int x = (2 * bit + 1) * picture.Width() / 16;
    index = (index << 1) | (PixelAt(picture, x, picture.Height() / 2).green() > 127 ? 1 : 0);
  }
  return index;
}

QColor PixelAt(const gui::Picture& picture, int x, int y) {
  return QColor::fromRgba(picture.Image().pixel(x, y));
}

int ColourDistance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

}  // namespace movietest
