// The PNG container through libpng: signature, IHDR, gAMA, and chunks we compress
// ourselves. libpng reports errors by longjmp; each call into it that may fail sits in
// a small function holding no C++ objects, so the jump skips no destructor.

#include <png.h>

#include <cmath>
#include <csetjmp>

#include "platform/png/png_internal.h"

namespace PNGu::detail {

namespace {

void WriteToFile(png_structp png, png_bytep data, png_size_t size) {
  static_cast<ReplacementFile*>(png_get_io_ptr(png))->Write(data, size);
}

// ReplacementFile buffers and syncs on its own.
void FlushNothing(png_structp) {}

// libpng's default handlers print to stderr; this program logs nothing. An error
// handler must not return.
void JumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

bool WriteHeaderGuarded(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                        int colorType, double gamma) {
  if (setjmp(png_jmpbuf(png))) return false;
  // libpng refuses more than a million pixels a side unless told; PNG allows 2^31 - 1.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (gamma != 0.0) png_set_gAMA(png, info, gamma);
  png_write_info(png, info);
  return true;
}

bool WriteChunkGuarded(png_structp png, png_const_bytep type, png_const_bytep data,
                       png_size_t size) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_chunk(png, type, data, size);
  return true;
}

}  // namespace

struct PngChunkWriter::Png {
  struct DestroyWrite {
    void operator()(png_struct* png) const { png_destroy_write_struct(&png, nullptr); }
  };
  struct DestroyInfo {
    png_struct* png;
    void operator()(png_info* info) const { png_destroy_info_struct(png, &info); }
  };
  // Declared in the order they are made, so the info goes before its png_struct.
  std::unique_ptr<png_struct, DestroyWrite> write;
  std::unique_ptr<png_info, DestroyInfo> info{nullptr, DestroyInfo{nullptr}};
};

PngChunkWriter::PngChunkWriter(ReplacementFile& out) : out_(out), png_(std::make_unique<Png>()) {
  png_->write.reset(
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning));
  if (!png_->write) return;
  png_->info = {png_create_info_struct(png_->write.get()), Png::DestroyInfo{png_->write.get()}};
  png_set_write_fn(png_->write.get(), &out_, WriteToFile, FlushNothing);
}

PngChunkWriter::~PngChunkWriter() = default;

bool PngChunkWriter::WriteHeader(std::uint32_t width, std::uint32_t height, int channels,
                                 float gamma) {
  if (!png_->info || !std::isfinite(gamma)) return false;
  const int colorType = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  return WriteHeaderGuarded(png_->write.get(), png_->info.get(), width, height, colorType, gamma) &&
         !out_.Failed();
}

bool PngChunkWriter::WriteChunk(const char* type, Bytes data) {
  if (!png_->info) return false;
  return WriteChunkGuarded(png_->write.get(), reinterpret_cast<png_const_bytep>(type), data.data(),
                           data.size()) &&
         !out_.Failed();
}

}  // namespace PNGu::detail
