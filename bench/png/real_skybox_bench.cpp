// Saving the skybox a real run leaves: six faces and the cross made by the image module
// from a 1920 x 1080 H.264 movie, once with every filter at its maximum and the flip box
// ticked (smooth, glowing faces) and once at neutral settings (the frames as decoded).
// The movie is written once into movie-cache/ beside the program.
//
//   Save/<set>          PNGu::SavePicture of the seven pictures; bytes, the seven files;
//                       all_threads_cpu_ms, the processor time of every thread
//   Split/<set>/<fast>  the writer's two stages on one thread over the seven pictures:
//                       filter_ms (un-premultiplying and choosing each row's filter),
//                       deflate_ms (libdeflate at the writer's level on the filtered rows),
//                       and their ratio;
//                       fast 1 is the writer's own row filter, 0 the plain reference
//   Heuristic/<set>/<h> the bytes each way of filtering gives, one zlib stream at level 6:
//                       0 adaptive (the writer's), 1 none, 2 sub, 3 up, 4 average, 5 Paeth
//   Zlib/<set>/<level>/<filtered>/<memory level>  zlib's settings on the same rows: bytes
//   Libdeflate/<set>/<level>  libdeflate on the same filtered rows, one thread: its time
//                       and bytes beside zlib's
//
// --dump=FOLDER writes the pictures of both sets as FOLDER/<set>/face0..5.png and
// cross.png, for bench/png/peers_save.py to save again with other programs.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <QGuiApplication>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_movies.h"
#include "imaging/mbs_coreimageutils.h"
#include "platform/gui/graphics.h"
#include "platform/movie/decode/movie.h"
#include "platform/png/png_internal.h"
#include "platform/png/pngu.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace M = MBS_CoreImageUtils;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCrossCell[6][2] = {{1, 1}, {2, 1}, {3, 1}, {0, 1}, {1, 0}, {1, 2}};
constexpr int kFlipOrder[6] = {0, 3, 2, 1, 5, 4};

fs::path cacheFolder;

// A sky over land: a gradient, soft clouds that drift with the frame, a sun, and grain.
void PaintSky(int index, const testenc::RGBAFrame& frame) {
  for (int y = 0; y < frame.height; ++y) {
    const double v = static_cast<double>(y) / frame.height;
    for (int x = 0; x < frame.width; ++x) {
      const double u = static_cast<double>(x) / frame.width + 0.07 * index;
      const int grain = ((x * 7 + y * 13 + index * 5) ^ (x * y)) & 7;
      if (v > 0.7) {
        const double field = 0.5 + 0.5 * std::sin(40 * u + 9 * v) * std::sin(13 * v * v);
        frame.Set(x, y, static_cast<uint8_t>(50 + 40 * field + grain),
                  static_cast<uint8_t>(80 + 50 * field + grain), static_cast<uint8_t>(30 + grain));
        continue;
      }
      const double cloud =
          std::max(0.0, std::sin(7 * u + 3 * v) * std::sin(5 * u - 11 * v + index));
      const double dx = u - 0.3 - 0.05 * index, dy = v - 0.3;
      const double sun = std::exp(-(dx * dx + dy * dy) * 200);
      const auto channel = [&](double sky) {
        return static_cast<uint8_t>(
            std::min(255.0, sky * (1 - cloud) + 235 * cloud + 255 * sun + grain));
      };
      frame.Set(x, y, channel(70 + 60 * v), channel(120 + 60 * v), channel(220 - 20 * v));
    }
  }
}

fs::path Movie() {
  const fs::path path = cacheFolder / "sky-h264-1080-6.mp4";
  testenc::VideoSettings video;
  video.width = kWidth;
  video.height = kHeight;
  video.frames = 6;
  video.fpsNum = 6;
  video.codec = testenc::VideoCodec::H264;
  video.bFrames = 2;
  benchsupport::WriteMovieOnce(path, video, PaintSky);
  return path;
}

struct Skybox {
  std::array<gui::PictureRef, 6> faces;
  gui::PictureRef cross;
  std::vector<const gui::Picture*> All() const {
    std::vector<const gui::Picture*> all;
    for (const auto& face : faces) all.push_back(face.get());
    all.push_back(cross.get());
    return all;
  }
};

// The faces and the cross as a processing run makes them.
Skybox MakeSkybox(bool maximum) {
  const auto movie = movie::OpenEditableMovie(gui::FolderItem(Movie()));
  Skybox sky;
  for (int slot = 0; slot < 6; ++slot) {
    movie->SetPosition(slot * movie->Duration() / 6);
    const auto frame = movie->Picture();
    auto image = M::PictureToCIImage(M::PadImage(frame, 2 * kWidth, 2 * kHeight), nullptr);
    image = M::GaussianBlur(image, maximum ? 64 : 0);
    image = M::Saturation(image, maximum ? 200 : 100);
    image = M::Bloom(image, maximum ? 100 : 0, maximum ? 64 : 0);
    if (maximum) image = M::Rotate(image, 180);
    sky.faces[maximum ? kFlipOrder[slot] : slot] = M::CIImageToPicture(image, kWidth, kHeight);
  }
  sky.cross = gui::NewPicture(4 * kWidth, 3 * kHeight, 32);
  gui::Graphics g = sky.cross->Graphics();
  for (int face = 0; face < 6; ++face) {
    g.DrawPicture(*sky.faces[face], kCrossCell[face][0] * kWidth, kCrossCell[face][1] * kHeight);
  }
  return sky;
}

const Skybox& TheSkybox(bool maximum) {
  static const Skybox neutral = MakeSkybox(false);
  static const Skybox max = MakeSkybox(true);
  return maximum ? max : neutral;
}

const char* SetName(bool maximum) { return maximum ? "maximum" : "neutral"; }

bool SaveAll(const Skybox& sky, const fs::path& folder) {
  bool ok = true;
  for (int i = 0; i <= 6; ++i) {
    const fs::path file = folder / (i < 6 ? "face" + std::to_string(i) + ".png" : "cross.png");
    ok &= PNGu::SavePicture(std::make_shared<gui::FolderItem>(file),
                            i < 6 ? sky.faces[i] : sky.cross, 0.0f);
  }
  return ok;
}

double FolderBytes(const fs::path& folder) {
  double total = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    total += static_cast<double>(entry.file_size());
  return total;
}

// Processor time of the whole process (every thread), in milliseconds.
double ProcessCpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Save(benchmark::State& state) {
  const Skybox& sky = TheSkybox(state.range(0) != 0);
  const testsupport::ScratchFolder folder("png-real");
  const double cpuBefore = ProcessCpuMilliseconds();
  for (auto _ : state) {
    if (!SaveAll(sky, folder.Path())) state.SkipWithError("save failed");
  }
  state.counters["all_threads_cpu_ms"] =
      (ProcessCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["bytes"] = FolderBytes(folder.Path());
  state.counters["peak_MB"] = benchsupport::PeakMiB();
  state.SetLabel(SetName(state.range(0) != 0));
}

// ---- The writer's stages, one thread ----------------------------------------------

// How the rows are filtered: the writer's choice, or one filter type for every row.
enum class Rows { kFast, kPlain, kNone, kSub, kUp, kAverage, kPaeth, kSticky, kSubFirst };

// Room for the filtered rows of a picture, touched so that filtering into it meets no
// fresh pages (the writer filters into scratch it reuses).
std::vector<std::uint8_t> FilteredRoom(const gui::Picture& picture) {
  const QImage& image = picture.Image();
  std::vector<std::uint8_t> room((static_cast<std::size_t>(image.width()) * 4 + 1) * image.height(),
                                 1);
  return room;
}

// The filtered rows of a picture, as the writer hands them to deflate, written into
// `out`, which is cut to their size.
void FilterPicture(const gui::Picture& picture, Rows rows, std::vector<std::uint8_t>& out) {
  const QImage& image = picture.Image();
  const int channels = PNGu::detail::HasTransparency(image) ? 4 : 3;
  const std::size_t bytes = static_cast<std::size_t>(image.width()) * channels;
  out.resize((bytes + 1) * image.height());
  std::vector<std::uint8_t> row(bytes), above(bytes, 0), trial(bytes + 1);
  int type = 0;
  for (int y = 0; y < image.height(); ++y) {
    PNGu::detail::ConvertRow(image, y, channels, row.data());
    std::uint8_t* to = out.data() + (bytes + 1) * y;
    if (rows == Rows::kFast) {
      type = PNGu::detail::FilterRow(row.data(), above.data(), bytes, channels, type, to,
                                     trial.data());
    } else if (rows == Rows::kPlain) {
      PNGu::detail::FilterRowPlain(row.data(), above.data(), bytes, channels, to, trial.data());
    } else if (rows == Rows::kSticky || rows == Rows::kSubFirst) {
      // The least sum of magnitudes, but the row above's filter (or Sub) is kept unless
      // another's sum is a tenth smaller.
      std::array<std::vector<std::uint8_t>, 5> outs;
      std::array<std::uint64_t, 5> sums{};
      for (int f = 0; f < 5; ++f) {
        outs[f].resize(bytes + 1);
        PNGu::detail::FilterRowPlain(row.data(), above.data(), bytes, channels, outs[f].data(),
                                     trial.data());
      }
      for (int f = 0; f < 5; ++f) {
        const std::uint8_t* a = row.data();
        const std::uint8_t* b = above.data();
        outs[f][0] = static_cast<std::uint8_t>(f);
        for (std::size_t i = 0; i < bytes; ++i) {
          const int left = i >= static_cast<std::size_t>(channels) ? a[i - channels] : 0;
          const int up = b[i];
          const int corner = i >= static_cast<std::size_t>(channels) ? b[i - channels] : 0;
          int prediction = 0;
          if (f == 1) prediction = left;
          if (f == 2) prediction = up;
          if (f == 3) prediction = (left + up) >> 1;
          if (f == 4) {
            const int pa = std::abs(up - corner), pb = std::abs(left - corner),
                      pc = std::abs(left + up - 2 * corner);
            prediction = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
          }
          const auto v = static_cast<std::uint8_t>(a[i] - prediction);
          outs[f][i + 1] = v;
          sums[f] += v < 128 ? v : 256 - v;
        }
      }
      int keep = rows == Rows::kSticky ? type : 1;
      int best = 0;
      for (int f = 1; f < 5; ++f)
        if (sums[f] < sums[best]) best = f;
      if (sums[best] * 10 < sums[keep] * 9) keep = best;
      type = keep;
      std::memcpy(to, outs[keep].data(), bytes + 1);
    } else {
      // Each filter alone: the plain choice restricted to one type, by the type byte.
      const int type = static_cast<int>(rows) - static_cast<int>(Rows::kNone);
      const std::uint8_t* a = row.data();
      const std::uint8_t* b = above.data();
      to[0] = static_cast<std::uint8_t>(type);
      for (std::size_t i = 0; i < bytes; ++i) {
        const int left = i >= static_cast<std::size_t>(channels) ? a[i - channels] : 0;
        const int up = b[i];
        const int corner = i >= static_cast<std::size_t>(channels) ? b[i - channels] : 0;
        int prediction = 0;
        if (type == 1) prediction = left;
        if (type == 2) prediction = up;
        if (type == 3) prediction = (left + up) >> 1;
        if (type == 4) {
          const int pa = std::abs(up - corner), pb = std::abs(left - corner),
                    pc = std::abs(left + up - 2 * corner);
          prediction = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
        }
        to[i + 1] = static_cast<std::uint8_t>(a[i] - prediction);
      }
    }
    std::swap(row, above);
  }
}

std::vector<std::uint8_t> FilterPicture(const gui::Picture& picture, Rows rows) {
  std::vector<std::uint8_t> out;
  FilterPicture(picture, rows, out);
  return out;
}

// zlib as libpng runs it by default: level 6, memory level 8, filtered strategy.
std::size_t ZlibBytes(const std::vector<std::uint8_t>& data, int level = 6,
                      int strategy = Z_FILTERED, int memLevel = 8) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, 15, memLevel, strategy);
  std::vector<std::uint8_t> out(deflateBound(&stream, data.size()));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  const std::size_t size = stream.total_out;
  deflateEnd(&stream);
  return size;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct FreeCompressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, FreeCompressor>;

// One raw deflate stream of `data`, as the writer compresses each of its pieces.
std::size_t LibdeflateBytes(libdeflate_compressor* compressor,
                            const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& out) {
  out.resize(libdeflate_deflate_compress_bound(compressor, data.size()));
  return libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size());
}

void Split(benchmark::State& state) {
  const bool maximum = state.range(0) != 0;
  const Rows rows = state.range(1) != 0 ? Rows::kFast : Rows::kPlain;
  const Skybox& sky = TheSkybox(maximum);
  const Compressor compressor(libdeflate_alloc_compressor(PNGu::detail::kDeflateLevel));
  double filterMs = 0, deflateMs = 0, bytes = 0;
  for (auto _ : state) {
    filterMs = deflateMs = bytes = 0;
    for (const gui::Picture* picture : sky.All()) {
      auto filtered = FilteredRoom(*picture);
      std::vector<std::uint8_t> compressed(filtered.size() + filtered.size() / 8 + 1024, 1);
      const auto start = Clock::now();
      FilterPicture(*picture, rows, filtered);
      const auto filteredAt = Clock::now();
      bytes += static_cast<double>(LibdeflateBytes(compressor.get(), filtered, compressed));
      filterMs += Milliseconds(filteredAt - start);
      deflateMs += Milliseconds(Clock::now() - filteredAt);
    }
  }
  state.counters["filter_ms"] = filterMs;
  state.counters["deflate_ms"] = deflateMs;
  state.counters["filter_per_deflate"] = filterMs / deflateMs;
  state.counters["bytes"] = bytes;
  state.SetLabel(std::string(SetName(maximum)) +
                 (rows == Rows::kFast ? ", writer's filter" : ", plain filter"));
}

void Heuristic(benchmark::State& state) {
  const bool maximum = state.range(0) != 0;
  const auto rows = static_cast<Rows>(state.range(1) == 0 ? 0 : state.range(1) + 1);
  const int level = static_cast<int>(state.range(2));
  const Skybox& sky = TheSkybox(maximum);
  double bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const gui::Picture* picture : sky.All())
      bytes += static_cast<double>(ZlibBytes(FilterPicture(*picture, rows), level));
  }
  static const char* kNames[] = {"adaptive", "none",  "sub",    "up",
                                 "average",  "Paeth", "sticky", "sub first"};
  state.counters["bytes"] = bytes;
  state.SetLabel(std::string(SetName(maximum)) + ", " + kNames[state.range(1)]);
}

// zlib's levels and strategies on the writer's filtered rows, one stream per picture.
void Zlib(benchmark::State& state) {
  const bool maximum = state.range(0) != 0;
  const int level = static_cast<int>(state.range(1));
  const int strategy = state.range(2) != 0 ? Z_FILTERED : Z_DEFAULT_STRATEGY;
  const int memLevel = static_cast<int>(state.range(3));
  const Skybox& sky = TheSkybox(maximum);
  std::vector<std::vector<std::uint8_t>> filtered;
  for (const gui::Picture* picture : sky.All())
    filtered.push_back(FilterPicture(*picture, Rows::kFast));
  double bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& data : filtered)
      bytes += static_cast<double>(ZlibBytes(data, level, strategy, memLevel));
  }
  state.counters["bytes"] = bytes;
  state.SetLabel(std::string(SetName(maximum)) +
                 (strategy == Z_FILTERED ? ", filtered" : ", default") + ", memory level " +
                 std::to_string(memLevel));
}

void Libdeflate(benchmark::State& state) {
  const bool maximum = state.range(0) != 0;
  const int level = static_cast<int>(state.range(1));
  const Skybox& sky = TheSkybox(maximum);
  std::vector<std::vector<std::uint8_t>> filtered;
  for (const gui::Picture* picture : sky.All())
    filtered.push_back(FilterPicture(*picture, Rows::kFast));
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  double bytes = 0, zlibMs = 0, zlibBytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& data : filtered) {
      std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, data.size()));
      bytes += static_cast<double>(
          libdeflate_zlib_compress(compressor, data.data(), data.size(), out.data(), out.size()));
    }
  }
  libdeflate_free_compressor(compressor);
  const auto start = Clock::now();
  for (const auto& data : filtered) zlibBytes += static_cast<double>(ZlibBytes(data));
  zlibMs = Milliseconds(Clock::now() - start);
  state.counters["bytes"] = bytes;
  state.counters["zlib6_bytes"] = zlibBytes;
  state.counters["zlib6_ms"] = zlibMs;
  state.SetLabel(SetName(maximum));
}

void Dump(const fs::path& folder) {
  for (const bool maximum : {false, true}) {
    const fs::path set = folder / SetName(maximum);
    fs::create_directories(set);
    SaveAll(TheSkybox(maximum), set);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  cacheFolder = fs::absolute(fs::path(argv[0])).parent_path() / "movie-cache";
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dump=", 7) == 0) {
      Dump(argv[i] + 7);
      return 0;
    }
  }
  const auto ms = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("Save", Save)->Arg(1)->Arg(0)->Unit(ms)->UseRealTime()->MinTime(2.0);
  benchmark::RegisterBenchmark("Split", Split)
      ->ArgsProduct({{1, 0}, {1, 0}})
      ->Unit(ms)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Heuristic", Heuristic)
      ->ArgsProduct({{1, 0}, {0, 1, 2, 3, 4, 5, 6, 7}, {6}})
      ->Unit(ms)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Zlib", Zlib)
      ->ArgsProduct({{1, 0}, {5, 6, 7, 9}, {1, 0}, {8, 9}})
      ->Unit(ms)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Libdeflate", Libdeflate)
      ->ArgsProduct({{1, 0}, {6, 9}})
      ->Unit(ms)
      ->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
