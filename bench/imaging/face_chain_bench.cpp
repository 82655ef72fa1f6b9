// One skybox face through the image module, as the face pipeline runs it: a 1920 x 1080
// frame padded to 3840 x 2160, made an image, blurred, saturated, bloomed, turned and
// cut back to 1920 x 1080. Each benchmark takes the render thread count as its argument
// (0: the machine's cores). peak_MB is the process's peak resident memory so far: run one
// benchmark per process (--benchmark_filter) to read it for that chain alone.
//
//   MaxChain        blur 64, saturation 200, bloom 100 / 64, turn 180
//   NeutralChain    every filter neutral, no turn
//   MaxChainWhole   the max chain rendered over its whole extent, then cut
//   Blur/r          the blur alone at radius r, cut to the face; region_MP is the input
//                   region the face needs, in megapixels
//   PadAndConvert   the frame padded to 3840 x 2160 and made an image: the part of each
//                   face that runs before any filter (six of them in a run)
//   Runs/max/n      n runs one after another, each six faces and the 7680 x 3240 cross as
//                   the face pipeline makes them (max 1: the max chain, 0: neutral), the
//                   last run's pictures held as the window holds them; peak_MB after the
//                   n runs, to show whether memory grows from run to run

#include <benchmark/benchmark.h>

#include <array>
#include <thread>

#include "bench/support/bench_movies.h"
#include "imaging/mbs_coreimageutils.h"
#include "platform/coreimage/renderthreads.h"
#include "platform/gui/graphics.h"

namespace {

namespace M = MBS_CoreImageUtils;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

gui::PictureRef Frame() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kWidth; ++x)
      row[x] = qRgb(x * 255 / kWidth, y * 255 / kHeight, (x * y) & 255);
  }
  return std::make_shared<gui::Picture>(image);
}

void UseThreads(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  coreimage::SetRenderThreads(threads > 0 ? threads
                                          : static_cast<int>(std::thread::hardware_concurrency()));
  state.counters["threads"] = coreimage::RenderThreads();
}

void ReportPeakMemory(benchmark::State& state) {
  state.counters["peak_MB"] = benchsupport::PeakMiB();
}

coreimage::CIImageRef Filtered(const gui::PictureRef& frame, bool neutral) {
  auto image = M::PictureToCIImage(M::PadImage(frame, 2 * kWidth, 2 * kHeight), nullptr);
  image = M::GaussianBlur(image, neutral ? 0 : 64);
  image = M::Saturation(image, neutral ? 100 : 200);
  image = M::Bloom(image, neutral ? 0 : 100, neutral ? 0 : 64);
  return neutral ? image : M::Rotate(image, 180);
}

void MaxChain(benchmark::State& state) {
  UseThreads(state);
  const auto frame = Frame();
  for (auto _ : state)
    benchmark::DoNotOptimize(M::CIImageToPicture(Filtered(frame, false), kWidth, kHeight));
  ReportPeakMemory(state);
}

void NeutralChain(benchmark::State& state) {
  UseThreads(state);
  const auto frame = Frame();
  for (auto _ : state)
    benchmark::DoNotOptimize(M::CIImageToPicture(Filtered(frame, true), kWidth, kHeight));
  ReportPeakMemory(state);
}

// The whole extent rendered, then the face copied out of it.
void MaxChainWhole(benchmark::State& state) {
  UseThreads(state);
  const auto frame = Frame();
  for (auto _ : state) {
    const auto rendering = Filtered(frame, false)->RenderPicture();
    auto face = gui::NewPicture(kWidth, kHeight, 32);
    face->Graphics().DrawPicture(*rendering, 0, 0, kWidth, kHeight,
                                 (rendering->Width() - kWidth) / 2,
                                 (rendering->Height() - kHeight) / 2, kWidth, kHeight);
    benchmark::DoNotOptimize(face);
  }
  ReportPeakMemory(state);
}

void Blur(benchmark::State& state) {
  UseThreads(state);
  const double radius = static_cast<double>(state.range(1));
  const auto padded = M::PictureToCIImage(M::PadImage(Frame(), 2 * kWidth, 2 * kHeight), nullptr);
  const auto blurred = M::GaussianBlur(padded, radius);
  const coreimage::Rect& e = blurred->Extent();
  const coreimage::Rect face{e.x + (e.width - kWidth) / 2, e.y + (e.height - kHeight) / 2, kWidth,
                             kHeight};
  for (auto _ : state) benchmark::DoNotOptimize(blurred->RenderPicture(face));
  state.counters["region_MP"] = static_cast<double>(blurred->RegionOfInterest(face).Area()) / 1e6;
  ReportPeakMemory(state);
}

void PadAndConvert(benchmark::State& state) {
  UseThreads(state);
  const auto frame = Frame();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        M::PictureToCIImage(M::PadImage(frame, 2 * kWidth, 2 * kHeight), nullptr));
  }
  ReportPeakMemory(state);
}

void Runs(benchmark::State& state) {
  const bool maximum = state.range(0) != 0;
  const int runs = static_cast<int>(state.range(1));
  coreimage::SetRenderThreads(static_cast<int>(std::thread::hardware_concurrency()));
  const auto frame = Frame();
  constexpr int kCell[6][2] = {{1, 1}, {2, 1}, {3, 1}, {0, 1}, {1, 0}, {1, 2}};
  std::array<gui::PictureRef, 6> faces;
  gui::PictureRef cross;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      std::array<gui::PictureRef, 6> made;
      for (auto& face : made)
        face = M::CIImageToPicture(Filtered(frame, !maximum), kWidth, kHeight);
      faces = made;
      cross.reset();
      cross = gui::NewPicture(4 * kWidth, 3 * kHeight, 32);
      gui::Graphics g = cross->Graphics();
      for (int face = 0; face < 6; ++face)
        g.DrawPicture(*faces[face], kCell[face][0] * kWidth, kCell[face][1] * kHeight);
    }
  }
  ReportPeakMemory(state);
}

BENCHMARK(MaxChain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NeutralChain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MaxChainWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Blur)->ArgsProduct({{0, 1}, {8, 64}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PadAndConvert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Runs)
    ->ArgsProduct({{1, 0}, {1, 10}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
