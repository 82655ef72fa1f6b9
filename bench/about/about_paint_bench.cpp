// What one paint of the about box costs: the picture is drawn through its mask into a
// window-sized surface, as Event_Paint does on every expose.

#include <benchmark/benchmark.h>

#include <QPainter>

#include "platform/coreimage/cgcontext.h"
#include "platform/resources/resources.h"

namespace {

// Builds the picture with its mask applied once per benchmark, so the timed loops measure only
// masking or drawing.
coreimage::CGImageRef AboutImage() {
  const gui::PictureRef picture = resources::GetPicture(168);
  const gui::PictureRef mask = resources::GetPicture(169);
  return coreimage::CGCreateImageMBS(coreimage::BitmapMBS(*picture), coreimage::BitmapMBS(*mask));
}

void BM_MaskedImage(benchmark::State& state) {
  const coreimage::CGImageRef image = AboutImage();
  // Times the masking step alone, with no painter involved.
  for (auto _ : state) benchmark::DoNotOptimize(coreimage::MaskedImage(*image));
  // Items are pixels, so the rate reads as pixels per second; for example, a 400 x 300 picture
  // counts 120000 items per iteration.
  state.SetItemsProcessed(state.iterations() * image->Width() * image->Height());
}
BENCHMARK(BM_MaskedImage)->Unit(benchmark::kMicrosecond);

void BM_AboutPaint(benchmark::State& state) {
  const coreimage::CGImageRef image = AboutImage();
  // The surface is picture-sized, so the clear and the draw cover the same pixels.
  QImage window(image->Width(), image->Height(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // The painter and context are made inside the loop, so their setup is part of each timed
    // paint.
    QPainter painter(&window);
    coreimage::CGContextMBS context(painter);
    context.ClearRect(
        coreimage::CGMakeRectMBS(0, 0, float(window.width()), float(window.height())));
    context.DrawPicture(
        image, coreimage::CGMakeRectMBS(0, 0, float(image->Width()), float(image->Height())));
  }
  state.SetItemsProcessed(state.iterations() * image->Width() * image->Height());
}
BENCHMARK(BM_AboutPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
