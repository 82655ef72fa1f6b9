/*
 * Gives the PNG tests a reader and picture makers. ReadPng checks the signature, walks the chunk
 * framing to list chunks and gather the IDAT data, decodes the file from memory with libpng, then
 * inflates the gathered IDAT itself to check the stream ends exactly where the rows do. libpng
 * errors go to RecordError, which saves the message in g_libpngError and jumps back to the setjmp
 * in whichever guarded function is running, so that function returns false. MakePicture and
 * MakeFilledPicture build premultiplied test pictures, and ExpectedPixels turns them back into the
 * straight bytes a PNG should hold.
 */
#include "tests/png/png_fixture.h"

#include <png.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace pngtest {

namespace {

// Points into the caller's string without owning it; offset is how many bytes libpng has taken so
// far.
struct MemoryInput {
  const std::string* bytes;
  std::size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t size) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // Written as a subtraction so that offset + size cannot wrap; offset never passes the string's
  // size. png_error ends in RecordError's jump, so the copy below never runs past the end.
  if (input->bytes->size() - input->offset < size) png_error(png, "file ends early");
  std::memcpy(data, input->bytes->data() + input->offset, size);
  input->offset += size;
}

// Only the last message is kept; ReadPng reads it after a guarded call returns false.
char g_libpngError[256];

void RecordError(png_structp png, png_const_charp message) {
  std::snprintf(g_libpngError, sizeof g_libpngError, "%s", message);
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

bool ReadInfoGuarded(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height,
                     int* bitDepth, int* colorType, png_fixed_point* gamma) {
  // setjmp returns nonzero when RecordError jumps back here, turning any libpng error during the
  // header read into false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int interlace, compression, filter;
  png_get_IHDR(png, info, width, height, bitDepth, colorType, &interlace, &compression, &filter);
  // A file without a gAMA chunk reports gamma 0.
  if (!png_get_gAMA_fixed(png, info, gamma)) *gamma = 0;
  return true;
}

bool ReadRowsGuarded(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

// Reads four bytes as a big-endian number: bytes 00 00 01 00 give 256.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Lists the chunks and gathers the IDAT data; false when the framing is broken.
bool WalkChunks(const std::string& bytes, PngFile& file, std::string& idat) {
  // Starts past the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the data and a
  // 4-byte CRC, hence the 12.
  std::size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = BigEndian32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return false;
    if (type == "IDAT") idat.append(bytes, at + 8, length);
    // A run of IDAT chunks is listed once: IHDR, IDAT, IDAT, IEND is recorded as IHDR, IDAT, IEND.
    if (file.chunks.empty() || type != "IDAT" || file.chunks.back() != "IDAT") {
      file.chunks.push_back(type);
    }
    at += 12 + length;
  }
  // Leftover bytes too few to make a chunk also count as broken framing.
  return at == bytes.size();
}

// Inflates the whole IDAT stream, which must give exactly `expected` bytes and end
// there with a matching Adler-32 (zlib checks it on reaching the stream's end).
std::string InflateExactly(const std::string& idat, std::size_t expected) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return "inflateInit failed";
  // One spare byte lets a stream holding too much show up as produced > expected instead of being
  // cut off at the buffer's end.
  std::vector<std::uint8_t> out(expected + 1);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(idat.data()));
  stream.avail_in = static_cast<uInt>(idat.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  const std::size_t produced = stream.total_out;
  const unsigned left = stream.avail_in;
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return "zlib stream does not end properly: " + std::to_string(result);
  if (left != 0) return "data after the zlib stream";
  if (produced != expected) return "zlib stream holds " + std::to_string(produced) + " bytes";
  return {};
}

}  // namespace

PngFile ReadPng(const std::filesystem::path& path) {
  PngFile file;
  const std::string bytes = ReadBytes(path);
  std::string idat;
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
    file.error = "no PNG signature";
    return file;
  }
  if (!WalkChunks(bytes, file, idat)) {
    file.error = "broken chunk framing";
    return file;
  }

  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, RecordError, IgnoreWarning);
  png_infop info = png_create_info_struct(png);
  MemoryInput input{&bytes, 0};
  png_set_read_fn(png, &input, ReadFromMemory);
  // Raises libpng's default width and height limits so large test pictures are not refused.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_fixed_point gamma = 0;
  bool ok = ReadInfoGuarded(png, info, &width, &height, &bitDepth, &colorType, &gamma);
  if (ok) {
    file.width = width;
    file.height = height;
    file.bitDepth = bitDepth;
    file.colorType = colorType;
    file.gammaTimes100000 = static_cast<std::uint32_t>(gamma);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    file.pixels.resize(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = file.pixels.data() + y * rowBytes;
    ok = ReadRowsGuarded(png, info, rows.data());
    if (ok) {
      // Each row carries one filter byte before its pixels: at 8 bits RGBA, 400 x 400 gives
      // rowBytes 1600 and 1601 * 400 = 640400 bytes.
      file.error = InflateExactly(idat, (rowBytes + 1) * height);
      ok = file.error.empty();
    }
  }
  // A failure with no message of its own came from libpng, whose last error is in g_libpngError.
  if (!ok && file.error.empty()) file.error = std::string("libpng: ") + g_libpngError;
  // Frees the info struct as well, on success or failure.
  png_destroy_read_struct(&png, &info, nullptr);
  file.ok = ok;
  return file;
}

// Draws the picture in three vertical thirds; for width 400 the middle third is x 134 to 266,
// where x * 3 lies in [400, 800). Random values are drawn in a fixed order, so the same seed
// always gives the same picture.
gui::PictureRef MakePicture(int width, int height, Alpha alpha, std::uint32_t seed) {
  auto picture = gui::NewPicture(width, height);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  QImage& image = picture->Image();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // Left: smooth gradients; middle: hard stripes; right: noise.
      int r = x * 255 / std::max(1, width - 1);
      int g = y * 255 / std::max(1, height - 1);
      int b = (x + 2 * y) / 3 & 0xff;
      if (x * 3 >= width && x * 3 < 2 * width) {
        r = ((x / 4 + y / 3) & 1) ? 250 : 10;
        b = (x * 37 + y * 11) & 0xff;
      } else if (x * 3 >= 2 * width) {
        r = byte(random);
        g = byte(random);
        b = byte(random);
      }
      int a = 255;
      // Mixed alpha cycles over 7 x 5 blocks: opaque, clear, random, then x * y.
      if (alpha == Alpha::kMixed) {
        switch ((x / 7 + y / 5) % 4) {
          case 0:
            a = 255;
            break;
          case 1:
            a = 0;
            break;
          case 2:
            a = byte(random);
            break;
          default:
            a = (x * y) & 0xff;
            break;
        }
      } else if (alpha == Alpha::kOneAtEnd && x == width - 1 && y == height - 1) {
        a = 254;
      }
      // Stored premultiplied, as the picture's image holds it.
      row[x] = qPremultiply(qRgba(r, g, b, a));
    }
  }
  return picture;
}

// Pattern falls through to MakePicture. The other fills choose each row as either one flat colour
// or fresh noise, with alpha fixed at 255 when the picture is opaque.
gui::PictureRef MakeFilledPicture(int width, int height, Fill fill, Alpha alpha) {
  if (fill == Fill::kPattern) return MakePicture(width, height, alpha);
  auto picture = gui::NewPicture(width, height);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  const auto noise = [&] {
    const int a = alpha == Alpha::kOpaque ? 255 : byte(random);
    return qPremultiply(qRgba(byte(random), byte(random), byte(random), a));
  };
  const QRgb flat = qPremultiply(qRgba(200, 120, 40, alpha == Alpha::kOpaque ? 255 : 90));
  QImage& image = picture->Image();
  int band = 0;
  int bandEnd = 0;
  for (int y = 0; y < height; ++y) {
    if (y == bandEnd) {
      ++band;
      // Band lengths vary: at y 0 band 1 ends before 1 + 37 % 29 = 9, and at y 9 band 2 ends
      // before 10 + 74 % 29 = 26. Odd bands are the noisy ones in kBands.
      bandEnd = y + 1 + band * 37 % 29;
    }
    const bool noisy = fill == Fill::kNoise || (fill == Fill::kBands && band % 2 == 1);
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = noisy ? noise() : flat;
  }
  if (alpha == Alpha::kOneAtEnd) {
    auto* last = reinterpret_cast<QRgb*>(image.scanLine(height - 1));
    last[width - 1] = qPremultiply(qRgba(10, 20, 30, 254));
  }
  return picture;
}

// Undoes the premultiplication with rounding: c 45 at a 90 gives (11475 + 45) / 90 = 128. Fully
// clear pixels give zeros, and alpha is appended only when channels is 4.
std::vector<std::uint8_t> ExpectedPixels(const gui::Picture& picture, int channels) {
  std::vector<std::uint8_t> out;
  const QImage& image = picture.Image();
  out.reserve(static_cast<std::size_t>(image.width()) * image.height() * channels);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int a = qAlpha(row[x]);
      for (int c : {qRed(row[x]), qGreen(row[x]), qBlue(row[x])}) {
        out.push_back(a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a)));
      }
      if (channels == 4) out.push_back(static_cast<std::uint8_t>(a));
    }
  }
  return out;
}

// Sorted so tests can compare listings regardless of the order the directory yields them.
std::vector<std::string> List(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The default output mode truncates any existing file of that name.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace pngtest
