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

// The blur over `all`: made from every row of the input's region as the rows pass
// (Take, from any thread, each row once), finished once all have (Finish), then read
// row by row over any part of `all` (Row).
class BlurPlan::Blurred {
 public:
  Blurred(const BlurPlan& plan, const Rect& all, const Rect& region) : plan_(plan), all_(all) {
    const int f = plan.factor_;
    if (f == 1) {
      rows_.emplace(Rect{all.x, region.y, all.width, region.height});
      return;
    }
    samples_ = plan.CoarseSamples(all);
    cells_ = samples_.Grown(plan.reach_);
    // Decimation: coarse sample c is the sum of the 2f pixels from FirstFine(c - 1) on,
    // weighted by the tent that interpolation uses, divided by f; each pixel's weight is
    // split between its two samples so that its mass stays centred where it was.
    tent_.resize(2 * f);
    for (int k = 0; k < 2 * f; ++k) {
      int sample = 0;
      float weight = 0;
      plan.Position(plan.FirstFine(-1) + k, sample, weight);
      tent_[k] = (sample == -1 ? weight : 1 - weight) / static_cast<float>(f);
    }
    rows_.emplace(Rect{cells_.x, region.y, cells_.width, region.height});
  }

  // Row y of the region, from its left: exact, the horizontal pass over the columns of
  // `all`; coarse, decimated across (only these are kept, a small part of the input).
  void Take(int y, const Vec4* row) const {
    Vec4* to = rows_->View().Row(y);
    if (plan_.factor_ == 1) {
      ConvolveRow(row, plan_.weights_, to, all_.width);
      return;
    }
    const int f = plan_.factor_;
    for (int c = 0; c < cells_.width; ++c) {
      Vec4 total = {0, 0, 0, 0};
      for (int k = 0; k < 2 * f; ++k) total += tent_[k] * row[c * f + k];
      to[c] = total;
    }
  }

  // Coarse: decimated down, the exact blur on the grid, and where each column of `all`
  // interpolates from.
  void Finish() {
    if (plan_.factor_ == 1) return;
    const int f = plan_.factor_;
    const int reach = plan_.reach_;
    const Rect cells = cells_, samples = samples_;
    // Coarse row cy from the 2f rows decimated across from FirstFine(cy - 1) on.
    const PixelView across = rows_->View();
    const PixelBuffer decimated(cells);
    ParallelFor(cells.height, int64_t{cells.width} * 2 * f, [&](int begin, int end) {
      for (int cy = cells.y + begin; cy < cells.y + end; ++cy) {
        Convolve(across.Row(plan_.FirstFine(cy - 1)), cells.width, tent_, decimated.View().Row(cy),
                 cells.width);
      }
    });
    rows_.reset();

    // The exact blur on the coarse grid: across, then down.
    const PixelBuffer grid({samples.x, cells.y, samples.width, cells.height});
    ParallelFor(cells.height, cells.width * 8, [&](int begin, int end) {
      for (int cy = cells.y + begin; cy < cells.y + end; ++cy) {
        ConvolveRow(decimated.View().Row(cy), plan_.weights_, grid.View().Row(cy), samples.width);
      }
    });
    const PixelView blurred = grid_.emplace(samples).View();
    ParallelFor(samples.height, samples.width * 8, [&](int begin, int end) {
      for (int cy = samples.y + begin; cy < samples.y + end; ++cy) {
        Convolve(grid.View().Row(cy - reach), samples.width, plan_.weights_, blurred.Row(cy),
                 samples.width);
      }
    });

    // Catmull-Rom interpolation back to the fine grid (exact for quadratics, so it adds
    // no blur of its own): per column, the first of its four samples and their weights.
    columnSample_.resize(all_.width);
    columnWeights_.resize(all_.width);
    for (int i = 0; i < all_.width; ++i) {
      float t = 0;
      plan_.Position(all_.x + i, columnSample_[i], t);
      columnSample_[i] -= samples.x + 1;
      columnWeights_[i] = CatmullRom(t);
    }
  }

  // The blur of row y over the columns of `part` (inside `all`) into `values`.
  void Row(int y, const Rect& part, Vec4* values) const {
    const int first = part.x - all_.x;
    if (plan_.factor_ == 1) {
      Convolve(rows_->View().Row(y - plan_.reach_) + first, all_.width, plan_.weights_, values,
               part.width);
      return;
    }
    int sy = 0;
    float ty = 0;
    plan_.Position(y, sy, ty);
    const auto wy = CatmullRom(ty);
    const PixelView grid = grid_->View();
    const Vec4* rows[4] = {grid.Row(sy - 1), grid.Row(sy), grid.Row(sy + 1), grid.Row(sy + 2)};
    const ScratchPixels between(static_cast<std::size_t>(samples_.width));
    Vec4* mixed = between.Data();
    for (int c = 0; c < samples_.width; ++c) {
      mixed[c] = wy[0] * rows[0][c] + wy[1] * rows[1][c] + wy[2] * rows[2][c] + wy[3] * rows[3][c];
    }
    for (int i = 0; i < part.width; ++i) {
      const Vec4* m = mixed + columnSample_[first + i];
      const auto& w = columnWeights_[first + i];
      values[i] = w[0] * m[0] + w[1] * m[1] + w[2] * m[2] + w[3] * m[3];
    }
  }

 private:
  const BlurPlan& plan_;
  Rect all_;
  std::optional<PixelBuffer> rows_;  // exact: the horizontal pass; coarse: decimated across
  std::vector<float> tent_;
  Rect samples_;
  Rect cells_;
  std::optional<PixelBuffer> grid_;  // coarse: the blurred samples
  std::vector<int> columnSample_;
  std::vector<std::array<float, 4>> columnWeights_;
};

void BlurPlan::Render(const Upstream& input, const PixelView& out, const Rect& extent,
                      float inputGain, float blurGain) const {
  const StripSink into = [&](const PixelView& strip) {
    const Rect& rows = strip.Area();
    for (int y = rows.y; y < rows.Bottom(); ++y) {
      std::copy(strip.Row(y), strip.Row(y) + rows.width, &out.At(rows.x, y));
    }
  };
  RenderPasses(input, {StripPass{out.Area(), into, {}}}, &out, extent, inputGain, blurGain);
}

void BlurPlan::RenderStrips(const Upstream& input, const std::vector<StripPass>& passes,
                            const Rect& extent, float inputGain, float blurGain) const {
  RenderPasses(input, passes, nullptr, extent, inputGain, blurGain);
}

void BlurPlan::RenderPasses(const Upstream& input, const std::vector<StripPass>& passes,
                            const PixelView* out, const Rect& extent, float inputGain,
                            float blurGain) const {
  const Rect all = AreaOf(passes);
  // Strips made here, each into `out` or scratch of its own: make(strip, to), then clear
  // outside the extent, then to the pass's sink.
  const auto makeStrips = [&](const StripPass& pass, const auto& make) {
    if (pass.before) pass.before();
    ParallelStrips(pass.area, [&](const Rect& strip) {
      std::optional<ScratchPixels> own;
      const PixelView to =
          out ? out->Sub(strip) : own.emplace(static_cast<std::size_t>(strip.Area())).View(strip);
      make(strip, to);
      to.ClearOutside(extent);
      if (!out) pass.sink(to);
    });
  };
  if (all.Intersected(extent).IsEmpty()) {
    for (const StripPass& pass : passes) makeStrips(pass, [](const Rect&, const PixelView&) {});
    return;
  }

  Blurred blurred(*this, all, input.Region());
  const StripPass rows{input.Region(),
                       [&](const PixelView& strip) {
                         const Rect& area = strip.Area();
                         for (int y = area.y; y < area.Bottom(); ++y) blurred.Take(y, strip.Row(y));
                       },
                       {}};
  if (inputGain == 0.0f) {
    input.RenderStrips({rows});
    blurred.Finish();
    for (const StripPass& pass : passes) {
      makeStrips(pass, [&](const Rect& strip, const PixelView& to) {
        for (int y = strip.y; y < strip.Bottom(); ++y) {
          blurred.Row(y, strip, to.Row(y));
          if (blurGain != 1.0f) Combine(to.Row(y), nullptr, 0.0f, blurGain, to.Row(y), strip.width);
        }
      });
    }
    return;
  }

  // The sum: each pass reads the input over its area once more, and the blur is added to
  // the input's strips in place as they come.
  std::vector<StripPass> reads{rows};
  for (size_t i = 0; i < passes.size(); ++i) {
    const StripPass& pass = passes[i];
    const auto before = [&blurred, &pass, i] {
      if (i == 0) blurred.Finish();
      if (pass.before) pass.before();
    };
    const StripSink sum = [&blurred, &pass, &extent, inputGain, blurGain](const PixelView& strip) {
      const Rect& area = strip.Area();
      const ScratchPixels values(static_cast<std::size_t>(area.width));
      for (int y = area.y; y < area.Bottom(); ++y) {
        blurred.Row(y, area, values.Data());
        Combine(values.Data(), strip.Row(y), inputGain, blurGain, strip.Row(y), area.width);
      }
      strip.ClearOutside(extent);
      pass.sink(strip);
    };
    reads.push_back({pass.area, sum, before});
  }
  input.RenderStrips(reads);
}

}  // namespace coreimage
