// The Gaussian blur shared by CIFilterGaussianBlurMBS and CIFilterBloomMBS (see BlurPlan
// in blur.h for the maths). Every stage is a fixed sum over fixed pixels, so a pixel's
// value does not depend on the region rendered, the pieces or the number of threads.

#include "platform/coreimage/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/coreimage/scheduler.h"

namespace coreimage {

namespace {

// The kernel is cut at this many standard deviations (weight lost: 6e-5).
constexpr double kCutoff = 4.0;
// Blurs of at least twice this sigma run on a coarse grid whose own sigma is between
// this and twice this: fine enough for the grid's errors to stay below a quarter of an
// 8-bit level, coarse enough that the cost no longer grows with the radius.
constexpr double kCoarseSigma = 4.0;

std::vector<float> GaussianWeights(double sigma, int reach) {
  const double variance = sigma * sigma;
  std::vector<double> w(2 * reach + 1);
  double sum = 0;
  for (int k = -reach; k <= reach; ++k) {
    w[k + reach] = variance > 0 ? std::exp(-0.5 * (k * k) / variance) : k == 0 ? 1.0 : 0.0;
    sum += w[k + reach];
  }
  std::vector<float> weights(w.size());
  std::transform(w.begin(), w.end(), weights.begin(),
                 [&](double v) { return static_cast<float>(v / sum); });
  return weights;
}

// acc[i] = sum over k of weights[k] * from[i + k * step], for i in [0, count).
void Convolve(const Vec4* from, std::ptrdiff_t step, const std::vector<float>& weights, Vec4* to,
              int count) {
  for (int i = 0; i < count; ++i) to[i] = Vec4{0, 0, 0, 0};
  for (std::size_t k = 0; k < weights.size(); ++k) {
    const float w = weights[k];
    const Vec4* src = from + static_cast<std::ptrdiff_t>(k) * step;
    for (int i = 0; i < count; ++i) to[i] += w * src[i];
  }
}

// One row of the horizontal pass: to[i] = sum over k of weights[k] * from[i + k].
void ConvolveRow(const Vec4* from, const std::vector<float>& weights, Vec4* to, int count) {
  const int taps = static_cast<int>(weights.size());
  for (int i = 0; i < count; ++i) {
    Vec4 acc = {0, 0, 0, 0};
    for (int k = 0; k < taps; ++k) acc += weights[k] * from[i + k];
    to[i] = acc;
  }
}

// out = inputGain * base + blurGain * blurred for one row (base may be null when the
// input gain is 0); a blur gain of 1 alone keeps the blurred values as they are.
void Combine(const Vec4* blurred, const Vec4* base, float inputGain, float blurGain, Vec4* out,
             int count) {
  if (!base && blurGain == 1.0f) {
    std::copy(blurred, blurred + count, out);
  } else if (!base) {
    for (int i = 0; i < count; ++i) out[i] = blurGain * blurred[i];
  } else {
    for (int i = 0; i < count; ++i) out[i] = inputGain * base[i] + blurGain * blurred[i];
  }
}

// Catmull-Rom weights of the samples at -1, 0, 1 and 2 for a point at t in [0, 1).
std::array<float, 4> CatmullRom(float t) {
  const float t2 = t * t, t3 = t2 * t;
  return {0.5f * (-t3 + 2 * t2 - t), 0.5f * (3 * t3 - 5 * t2 + 2), 0.5f * (-3 * t3 + 4 * t2 + t),
          0.5f * (t3 - t2)};
}

}  // namespace

BlurPlan::BlurPlan(double sigma) {
  double gridSigma = sigma;
  if (sigma >= 2 * kCoarseSigma) {
    factor_ = static_cast<int>(sigma / kCoarseSigma);
    // Decimating with the tent adds (f^2 - 1) / 6 of variance (interpolating adds none);
    // the coarse blur supplies the rest, in coarse units.
    const double f = factor_;
    gridSigma = std::sqrt(sigma * sigma - (f * f - 1) / 6) / f;
  }
  reach_ = static_cast<int>(std::ceil(kCutoff * gridSigma));
  weights_ = GaussianWeights(gridSigma, reach_);
}

void BlurPlan::Position(int x, int& sample, float& weight) const {
  const int twice = 2 * x + 1 - factor_;  // 2f times the coarse position
  sample = FloorDiv(twice, 2 * factor_);
  weight = static_cast<float>(twice - sample * 2 * factor_) / static_cast<float>(2 * factor_);
}

int BlurPlan::FirstFine(int sample) const { return sample * factor_ + factor_ / 2; }

Rect BlurPlan::CoarseSamples(const Rect& out) const {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float unused = 0;
  Position(out.x, x0, unused);
  Position(out.y, y0, unused);
  Position(out.Right() - 1, x1, unused);
  Position(out.Bottom() - 1, y1, unused);
  return {x0 - 1, y0 - 1, x1 + 4 - x0, y1 + 4 - y0};
}

Rect BlurPlan::InputRegion(const Rect& out) const {
  if (out.IsEmpty()) return {};
  if (factor_ == 1) return out.Grown(reach_);
  // Sample c is made of the 2f pixels from FirstFine(c - 1) on.
  const Rect cells = CoarseSamples(out).Grown(reach_);
  return {FirstFine(cells.x - 1), FirstFine(cells.y - 1), (cells.width + 1) * factor_,
          (cells.height + 1) * factor_};
}

// Where a render's last pass writes: into the render's own memory (`out`), or strip by
// strip into memory of its own, each strip handed to `sink` once made.
struct BlurPlan::Output {
  Rect area;
  const PixelView* out = nullptr;
  const StripSink* sink = nullptr;

  // Clear all over.
  void Clear() const {
    if (out) {
      out->ClearOutside({});
      return;
    }
    ParallelStrips(area, [&](const Rect& strip) {
      const ScratchPixels pixels(static_cast<std::size_t>(strip.Area()));
      const PixelView view = pixels.View(strip);
      view.ClearOutside({});
      (*sink)(view);
    });
  }

  // The last pass, strip by strip: make(strip, to) writes the strip's pixels into `to`,
  // which is `kept` over the strip when given (the pixels there may be read first), then
  // clear outside `extent`.
  template <typename Make>
  void Strips(const Rect& extent, const PixelView* kept, Make&& make) const {
    ParallelStrips(area, [&](const Rect& strip) {
      std::optional<ScratchPixels> own;
      PixelView to;
      if (out) {
        to = out->Sub(strip);
      } else if (kept) {
        to = kept->Sub(strip);
      } else {
        to = own.emplace(static_cast<std::size_t>(strip.Area())).View(strip);
      }
      make(strip, to);
      to.ClearOutside(extent);
      if (sink) (*sink)(to);
    });
  }
};

namespace {

// The input as a blur reads it. Each row of the declared region passes once, as it is
// rendered. The sum with the input reads the input over the output again: a local input
// renders it again strip by strip, any other is kept as it passes, in the output's own
// memory when there is one, so that the input is never held whole.
class InputRows {
 public:
  InputRows(const Upstream& input, const Rect& area, const PixelView* out, bool sum)
      : input_(input) {
    if (!sum || input.Input().IsLocal()) return;
    kept_ = out ? *out : own_.emplace(area).View();
    keeping_ = true;
  }

  // eachRow(y, row) for each row y of the declared region; `row` starts at its left.
  template <typename EachRow>
  void Pass(EachRow&& eachRow) const {
    input_.RenderStrips(input_.Region(), [&](const PixelView& strip) {
      const Rect& rows = strip.Area();
      for (int y = rows.y; y < rows.Bottom(); ++y) eachRow(y, strip.Row(y));
      if (!keeping_) return;
      const Rect keep = rows.Intersected(kept_.Area());
      for (int y = keep.y; y < keep.Bottom(); ++y) {
        const Vec4* from = &strip.At(keep.x, y);
        std::copy(from, from + keep.width, &kept_.At(keep.x, y));
      }
    });
  }

  // Where the input over the output is kept, if it is.
  const PixelView* Kept() const { return keeping_ ? &kept_ : nullptr; }

  // The input over `strip` of the output: kept, or rendered now into `holder`.
  PixelView Base(const Rect& strip, std::optional<ScratchPixels>& holder) const {
    if (keeping_) return kept_.Sub(strip);
    const PixelView view = holder.emplace(static_cast<std::size_t>(strip.Area())).View(strip);
    input_.RenderInto(view);
    return view;
  }

 private:
  const Upstream& input_;
  std::optional<PixelBuffer> own_;
  PixelView kept_;
  bool keeping_ = false;
};

}  // namespace

void BlurPlan::Render(const Upstream& input, const PixelView& out, const Rect& extent,
                      float inputGain, float blurGain) const {
  RenderAny(input, Output{out.Area(), &out, nullptr}, extent, inputGain, blurGain);
}

void BlurPlan::RenderStrips(const Upstream& input, const Rect& area, const Rect& extent,
                            float inputGain, float blurGain, const StripSink& sink) const {
  if (area.IsEmpty()) return;
  RenderAny(input, Output{area, nullptr, &sink}, extent, inputGain, blurGain);
}

void BlurPlan::RenderAny(const Upstream& input, const Output& output, const Rect& extent,
                         float inputGain, float blurGain) const {
  if (output.area.Intersected(extent).IsEmpty()) {
    output.Clear();
    return;
  }
  if (factor_ == 1) {
    RenderDirect(input, output, extent, inputGain, blurGain);
  } else {
    RenderCoarse(input, output, extent, inputGain, blurGain);
  }
}

void BlurPlan::RenderDirect(const Upstream& input, const Output& output, const Rect& extent,
                            float inputGain, float blurGain) const {
  const Rect& area = output.area;
  const Rect region = input.Region();
  const bool sum = inputGain != 0.0f;
  const InputRows reading(input, area, output.out, sum);

  // Horizontal pass over every input row the vertical pass reads.
  const PixelBuffer across({area.x, region.y, area.width, region.height});
  const PixelView acrossView = across.View();
  reading.Pass(
      [&](int y, const Vec4* row) { ConvolveRow(row, weights_, acrossView.Row(y), area.width); });

  // Vertical pass, then the sum with the input where asked.
  output.Strips(extent, reading.Kept(), [&](const Rect& strip, const PixelView& to) {
    std::optional<ScratchPixels> baseHolder;
    const PixelView base = sum ? reading.Base(strip, baseHolder) : PixelView();
    ScratchPixels blurred(static_cast<std::size_t>(area.width));
    for (int y = strip.y; y < strip.Bottom(); ++y) {
      Convolve(acrossView.Row(y - reach_), area.width, weights_, blurred.Data(), area.width);
      Combine(blurred.Data(), sum ? base.Row(y) : nullptr, inputGain, blurGain, to.Row(y),
              area.width);
    }
  });
}

void BlurPlan::RenderCoarse(const Upstream& input, const Output& output, const Rect& extent,
                            float inputGain, float blurGain) const {
  const int f = factor_;
  const Rect& area = output.area;
  const Rect samples = CoarseSamples(area);
  const Rect cells = samples.Grown(reach_);
  const Rect region = input.Region();
  const bool sum = inputGain != 0.0f;
  const InputRows reading(input, area, output.out, sum);

  // Decimation: coarse sample c is the sum of the 2f pixels from FirstFine(c - 1) on,
  // weighted by the tent that interpolation uses, divided by f; each pixel's weight is
  // split between its two samples so that its mass stays centred where it was.
  std::vector<float> tent(2 * f);
  for (int k = 0; k < 2 * f; ++k) {
    int sample = 0;
    float weight = 0;
    Position(FirstFine(-1) + k, sample, weight);
    tent[k] = (sample == -1 ? weight : 1 - weight) / static_cast<float>(f);
  }
  // Across, each input row as it comes: only the decimated rows are kept, a small part
  // of the input.
  const PixelBuffer acrossRows({cells.x, region.y, cells.width, region.height});
  const PixelView acrossView = acrossRows.View();
  reading.Pass([&](int y, const Vec4* row) {
    Vec4* to = acrossView.Row(y);
    for (int c = 0; c < cells.width; ++c) {
      Vec4 total = {0, 0, 0, 0};
      for (int k = 0; k < 2 * f; ++k) total += tent[k] * row[c * f + k];
      to[c] = total;
    }
  });
  // Then down: coarse row cy from the 2f decimated rows from FirstFine(cy - 1) on.
  const PixelBuffer decimated(cells);
  ParallelFor(cells.height, int64_t{cells.width} * 2 * f, [&](int begin, int end) {
    for (int cy = cells.y + begin; cy < cells.y + end; ++cy) {
      Convolve(acrossView.Row(FirstFine(cy - 1)), cells.width, tent, decimated.View().Row(cy),
               cells.width);
    }
  });

  // The exact blur on the coarse grid: across, then down.
  const PixelBuffer across({samples.x, cells.y, samples.width, cells.height});
  ParallelFor(cells.height, cells.width * 8, [&](int begin, int end) {
    for (int cy = cells.y + begin; cy < cells.y + end; ++cy) {
      ConvolveRow(decimated.View().Row(cy), weights_, across.View().Row(cy), samples.width);
    }
  });
  const PixelBuffer blurred(samples);
  ParallelFor(samples.height, samples.width * 8, [&](int begin, int end) {
    for (int cy = samples.y + begin; cy < samples.y + end; ++cy) {
      Convolve(across.View().Row(cy - reach_), samples.width, weights_, blurred.View().Row(cy),
               samples.width);
    }
  });

  // Catmull-Rom interpolation back to the fine grid (exact for quadratics, so it adds no
  // blur of its own): per column, the first of its four samples and their weights.
  std::vector<int> columnSample(area.width);
  std::vector<std::array<float, 4>> columnWeights(area.width);
  for (int i = 0; i < area.width; ++i) {
    float t = 0;
    Position(area.x + i, columnSample[i], t);
    columnSample[i] -= samples.x + 1;
    columnWeights[i] = CatmullRom(t);
  }
  output.Strips(extent, reading.Kept(), [&](const Rect& strip, const PixelView& to) {
    std::optional<ScratchPixels> baseHolder;
    const PixelView base = sum ? reading.Base(strip, baseHolder) : PixelView();
    ScratchPixels between(static_cast<std::size_t>(samples.width));
    ScratchPixels row(static_cast<std::size_t>(area.width));
    for (int y = strip.y; y < strip.Bottom(); ++y) {
      int sy = 0;
      float ty = 0;
      Position(y, sy, ty);
      const auto wy = CatmullRom(ty);
      const PixelView grid = blurred.View();
      const Vec4* rows[4] = {grid.Row(sy - 1), grid.Row(sy), grid.Row(sy + 1), grid.Row(sy + 2)};
      Vec4* mixed = between.Data();
      for (int c = 0; c < samples.width; ++c) {
        mixed[c] =
            wy[0] * rows[0][c] + wy[1] * rows[1][c] + wy[2] * rows[2][c] + wy[3] * rows[3][c];
      }
      Vec4* values = row.Data();
      for (int i = 0; i < area.width; ++i) {
        const Vec4* m = mixed + columnSample[i];
        const auto& w = columnWeights[i];
        values[i] = w[0] * m[0] + w[1] * m[1] + w[2] * m[2] + w[3] * m[3];
      }
      Combine(values, sum ? base.Row(y) : nullptr, inputGain, blurGain, to.Row(y), area.width);
    }
  });
}

}  // namespace coreimage
