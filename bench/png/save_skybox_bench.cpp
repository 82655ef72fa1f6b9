// Saving a skybox of a 1920 x 1080 movie: six opaque faces and the 7680 x 3240 cross,
// whose six empty cells are transparent (so it is written as RGBA). PNGu::SavePicture
// against plain libpng at zlib's default level on one thread, on the same pictures.
//
// Counters: bytes, the total size of the seven files; peak_rss_MB, the process's peak;
// rss_MB_saved and rss_MB_idle, the resident memory just after the last save and two
// seconds later, once the writer's threads have given back their buffers.
// Time is wall-clock time per skybox.

#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bench_movies.h"
#include "platform/png/pngu.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFaceWidth = 1920;
constexpr int kFaceHeight = 1080;

// Where each face goes in the cross, in face cells: face 4 above, 3 0 1 2 across the
// middle, 5 below.
constexpr int kCrossCell[6][2] = {{1, 1}, {2, 1}, {3, 1}, {0, 1}, {1, 0}, {1, 2}};

// A face like a blurred video frame of the sky: a smooth gradient from horizon to
// zenith, a few soft clouds, and faint grain.
gui::PictureRef MakeFace(int face) {
  auto picture = gui::NewPicture(kFaceWidth, kFaceHeight);
  QImage& image = picture->Image();
  std::uint32_t state = 0x9e3779b9u * static_cast<std::uint32_t>(face + 1);
  const auto grain = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int>(state % 5) - 2;
  };
  for (int y = 0; y < kFaceHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const double v = static_cast<double>(y) / kFaceHeight;
    for (int x = 0; x < kFaceWidth; ++x) {
      const double u = static_cast<double>(x) / kFaceWidth;
      const double cloud = 0.5 + 0.25 * std::sin(6.0 * u + face) * std::cos(4.0 * v - face) +
                           0.25 * std::sin(11.0 * u * v + 3.0 * face);
      const double sky = 1.0 - v;
      const auto channel = [&](double base, double skyWeight) {
        const int value = static_cast<int>(base + skyWeight * sky + 90.0 * cloud * cloud) + grain();
        return std::clamp(value, 0, 255);
      };
      row[x] = qRgb(channel(40, 90), channel(80, 100), channel(150, 100));
    }
  }
  return picture;
}

struct Skybox {
  std::vector<gui::PictureRef> faces;
  gui::PictureRef cross;
};

const Skybox& TheSkybox() {
  static const Skybox skybox = [] {
    Skybox sky;
    sky.cross = gui::NewPicture(4 * kFaceWidth, 3 * kFaceHeight);  // transparent
    for (int face = 0; face < 6; ++face) {
      sky.faces.push_back(MakeFace(face));
      const QImage& from = sky.faces.back()->Image();
      QImage& to = sky.cross->Image();
      for (int y = 0; y < kFaceHeight; ++y) {
        std::copy_n(from.constScanLine(y), kFaceWidth * 4,
                    to.scanLine(kCrossCell[face][1] * kFaceHeight + y) +
                        kCrossCell[face][0] * kFaceWidth * 4);
      }
    }
    return sky;
  }();
  return skybox;
}

// The process's resident memory now, in MiB.
double ResidentMiB() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  long pages = 0, resident = 0;
  const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                    (1024.0 * 1024.0)
              : 0;
}

// A scratch folder for the six faces and the cross.
class BenchFolder {
 public:
  fs::path File(int index) const {
    return scratch_ / (index < 6 ? "face" + std::to_string(index) + ".png" : "cross.png");
  }
  double TotalBytes() const {
    double total = 0;
    for (int i = 0; i <= 6; ++i) total += static_cast<double>(fs::file_size(File(i)));
    return total;
  }

 private:
  testsupport::ScratchFolder scratch_{"png-bench"};
};

// ---- The baseline: libpng as most programs use it ---------------------------------

bool WriteRowsGuarded(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                      int colorType, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// libpng's defaults: zlib's default level, adaptive filtering, one thread. Qt
// un-premultiplies the picture first.
bool SaveWithLibpng(const fs::path& path, const gui::Picture& picture, bool opaque) {
  const QImage image =
      picture.Image().convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) rows[y] = const_cast<png_bytep>(image.constScanLine(y));
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  const bool ok = WriteRowsGuarded(
      png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
      opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, rows.data());
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

// ---- The benchmarks -----------------------------------------------------------------

void BM_SaveSkyboxPNGu(benchmark::State& state) {
  const Skybox& sky = TheSkybox();
  BenchFolder folder;
  for (auto _ : state) {
    for (int i = 0; i < 6; ++i) {
      const auto file = std::make_shared<gui::FolderItem>(folder.File(i));
      if (!PNGu::SavePicture(file, sky.faces[i], 0.0f)) state.SkipWithError("save failed");
    }
    const auto file = std::make_shared<gui::FolderItem>(folder.File(6));
    if (!PNGu::SavePicture(file, sky.cross, 0.0f)) state.SkipWithError("save failed");
  }
  state.counters["rss_MB_saved"] = ResidentMiB();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  state.counters["rss_MB_idle"] = ResidentMiB();
  state.counters["bytes"] = folder.TotalBytes();
  state.counters["peak_rss_MB"] = benchsupport::PeakMiB();
  state.counters["threads"] = static_cast<double>(std::thread::hardware_concurrency());
}

void BM_SaveSkyboxLibpngOneThread(benchmark::State& state) {
  const Skybox& sky = TheSkybox();
  BenchFolder folder;
  for (auto _ : state) {
    for (int i = 0; i < 6; ++i) {
      if (!SaveWithLibpng(folder.File(i), *sky.faces[i], true)) state.SkipWithError("failed");
    }
    if (!SaveWithLibpng(folder.File(6), *sky.cross, false)) state.SkipWithError("failed");
  }
  state.counters["bytes"] = folder.TotalBytes();
  state.counters["peak_rss_MB"] = benchsupport::PeakMiB();
}

BENCHMARK(BM_SaveSkyboxPNGu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SaveSkyboxLibpngOneThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
