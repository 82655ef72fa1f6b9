#pragma once
// Helpers for the PNG writer's tests: pictures with known pixels, a strict reader of
// the files written, and file helpers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/picture.h"
#include "tests/support/scratch_folder.h"

namespace pngtest {

// What a PNG file holds, read with libpng and checked beyond what libpng checks.
struct PngFile {
  bool ok = false;
  std::string error;  // why ok is false
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colorType = -1;  // 2 RGB, 6 RGBA
  int bitDepth = 0;
  std::vector<std::string> chunks;     // chunk types in file order, repeated IDATs as one
  std::uint32_t gammaTimes100000 = 0;  // 0 without a gAMA chunk
  std::vector<std::uint8_t> pixels;    // rows of straight RGB or RGBA bytes, unfiltered
};

// Reads `path` with libpng (which checks every CRC), and also inflates the IDAT data
// with zlib on its own: the stream must end exactly, its Adler-32 must match, and
// nothing may follow it.
PngFile ReadPng(const std::filesystem::path& path);

enum class Alpha {
  kOpaque,    // every pixel 255
  kMixed,     // 0, 255 and values between, in patches and per pixel
  kOneAtEnd,  // opaque but for alpha 254 at the last pixel
};

// A picture of smooth gradients, hard edges and noise (so every PNG filter gets
// chosen somewhere), from a fixed seed: the same arguments give the same pixels.
gui::PictureRef MakePicture(int width, int height, Alpha alpha, std::uint32_t seed = 1);

enum class Fill {
  kPattern,  // MakePicture's
  kNoise,    // every colour (and, but for Alpha::kOpaque, every alpha) random
  kFlat,     // one colour everywhere
  kBands,    // bands of noise and of one colour, of rows of unequal counts
};

// A picture filled as `fill` says, from a fixed seed.
gui::PictureRef MakeFilledPicture(int width, int height, Fill fill, Alpha alpha);

// The bytes a PNG file should hold for `picture`: straight RGB (`channels` 3) or RGBA
// (4), colours un-premultiplied as round(c * 255 / a), 0 where a is 0.
std::vector<std::uint8_t> ExpectedPixels(const gui::Picture& picture, int channels);

using testsupport::ScratchFolder;

// Names of the entries in `folder`, sorted.
std::vector<std::string> List(const std::filesystem::path& folder);
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace pngtest
