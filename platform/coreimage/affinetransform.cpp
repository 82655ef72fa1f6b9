// Affine transforms of images. Output pixel centres are mapped back into the input:
// when the map takes pixel centres to pixel centres (quarter turns, mirrors, whole-pixel
// moves) each output pixel is one input pixel, exactly; otherwise the input is sampled
// bilinearly between its four nearest pixel centres, clear outside its extent.

#include "platform/coreimage/affinetransform.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/coreimage/buffers.h"
#include "platform/coreimage/ciimage.h"
#include "platform/coreimage/error.h"
#include "platform/coreimage/scheduler.h"
#include "platform/coreimage/seamhooks.h"
#include "platform/coreimage/upstream.h"

namespace coreimage {

NSAffineTransformMBS::NSAffineTransformMBS() { NoteTransformMade(); }

void NSAffineTransformMBS::rotateByDegrees(double angle) {
  double c = 0, s = 0;
  const double quarters = angle / 90.0;
  if (std::isfinite(angle) && quarters == std::floor(quarters)) {
    constexpr std::array<std::array<double, 2>, 4> kQuarter{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    const auto& cs =
        kQuarter[static_cast<std::size_t>(std::fmod(std::fmod(quarters, 4.0) + 4.0, 4.0))];
    c = cs[0];
    s = cs[1];
  } else {
    const double radians = angle * (M_PI / 180.0);
    c = std::cos(radians);
    s = std::sin(radians);
  }
  // The turn R (counter-clockwise on screen with y down): (x, y) -> (c x + s y, -s x + c y).
  // The result is M after R: M' = M * R.
  const double n11 = m11 * c - m12 * s, n12 = m11 * s + m12 * c;
  const double n21 = m21 * c - m22 * s, n22 = m21 * s + m22 * c;
  m11 = n11;
  m12 = n12;
  m21 = n21;
  m22 = n22;
}

namespace {

struct Affine {
  double m11, m12, m21, m22, tx, ty;
  std::array<double, 2> Apply(double x, double y) const {
    return {m11 * x + m12 * y + tx, m21 * x + m22 * y + ty};
  }
};

Affine Inverse(const Affine& m) {
  const double det = m.m11 * m.m22 - m.m12 * m.m21;
  const Affine inv{m.m22 / det, -m.m12 / det, -m.m21 / det, m.m11 / det, 0, 0};
  const auto t = inv.Apply(m.tx, m.ty);
  return {inv.m11, inv.m12, inv.m21, inv.m22, -t[0], -t[1]};
}

bool IsUnit(double v) { return v == 0 || v == 1 || v == -1; }

// True when `m` takes pixel centres to pixel centres: entries 0 or +-1, a quarter turn or
// mirror, and a whole-pixel move.
bool IsPixelExact(const Affine& m) {
  return IsUnit(m.m11) && IsUnit(m.m12) && IsUnit(m.m21) && IsUnit(m.m22) &&
         std::abs(m.m11 * m.m22 - m.m12 * m.m21) == 1 && m.tx == std::floor(m.tx) &&
         m.ty == std::floor(m.ty);
}

// The smallest pixel rectangle holding the image of [x0, x1] x [y0, y1] under `m`.
Rect Bounds(const Affine& m, double x0, double y0, double x1, double y1, const char* operation) {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const auto& [x, y] : {std::array{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
    const auto p = m.Apply(x, y);
    left = std::min(left, p[0]);
    right = std::max(right, p[0]);
    top = std::min(top, p[1]);
    bottom = std::max(bottom, p[1]);
  }
  const double limit = static_cast<double>(kMaxCoordinate);
  if (!(left >= -limit && top >= -limit && right <= limit && bottom <= limit)) {
    throw Error(operation, "the image's extent is too large");
  }
  const int l = static_cast<int>(std::floor(left)), t = static_cast<int>(std::floor(top));
  return {l, t, static_cast<int>(std::ceil(right)) - l, static_cast<int>(std::ceil(bottom)) - t};
}

class TransformedImage final : public CIImageMBS {
 public:
  TransformedImage(CIImageRef input, const Affine& forward)
      : CIImageMBS(ExtentOf(*input, forward)),
        input_(std::move(input)),
        backward_(Inverse(forward)),
        exact_(IsPixelExact(forward)) {}

  Rect RegionOfInterest(const Rect& area) const override {
    if (area.IsEmpty()) return {};
    const Rect centres = Bounds(backward_, area.x + 0.5, area.y + 0.5, area.Right() - 0.5,
                                area.Bottom() - 0.5, "ImageByApplyingTransform");
    // Exact maps land on pixel centres; bilinear sampling also reads the next pixel.
    return exact_ ? centres : centres.Grown(1);
  }

  // Exact maps keep strips of output as rectangles of input; bilinear ones may not.
  bool IsLocal() const override { return exact_ && input_->IsLocal(); }

  // Mirrors and half turns take each strip of the input as it comes, flipped in place, to
  // the strip of output it lands on.
  void RenderStrips(const std::vector<StripPass>& passes) const override {
    if (!KeepsRows()) {
      CIImageMBS::RenderStrips(passes);
      return;
    }
    const bool rows = backward_.m22 < 0;
    std::vector<StripPass> reads;
    for (const StripPass& pass : passes) {
      const Rect region = RegionOfInterest(pass.area);
      reads.push_back({region,
                       [this, &pass, region, rows](const PixelView& strip) {
                         const Rect& from = strip.Area();
                         const Rect& area = pass.area;
                         const int top =
                             area.y + (rows ? region.Bottom() - from.Bottom() : from.y - region.y);
                         FlipInPlace(strip, backward_.m11 < 0, rows);
                         pass.sink(strip.Moved({area.x, top, area.width, from.height}));
                       },
                       pass.before});
    }
    Upstream(*this, *input_, AreaOf(passes)).RenderStrips(reads);
  }

  void RenderInto(const PixelView& out) const override {
    const Upstream upstream(*this, *input_, out.Area());
    if (KeepsRows()) {
      // Mirrors and half turns keep rows as rows: the input renders into `out` itself,
      // which is then flipped in place (no second buffer).
      upstream.RenderInto(out.Moved(upstream.Region()));
      FlipInPlace(out, backward_.m11 < 0, backward_.m22 < 0);
      return;
    }
    const Rect region = upstream.Region().Intersected(input_->Extent());
    if (region.IsEmpty()) {
      out.ClearOutside({});
      return;
    }
    const InputPixels input(upstream, region);
    const Rect area = out.Area();
    ParallelFor(area.height, area.width, [&](int begin, int end) {
      const Rect strip{area.x, area.y + begin, area.width, end - begin};
      const Rect needed = RegionOfInterest(strip).Intersected(region);
      std::optional<ScratchPixels> holder;
      const PixelView from = needed.IsEmpty() ? PixelView() : input.Fetch(needed, holder);
      for (int y = strip.y; y < strip.Bottom(); ++y) {
        exact_ ? MapRow(from, out, y) : SampleRow(from, out, y);
      }
    });
  }

 private:
  static Rect ExtentOf(const CIImageMBS& input, const Affine& forward) {
    const Rect& e = input.Extent();
    if (e.IsEmpty()) return {};
    // Bilinear sampling spreads each pixel half a pixel beyond its centre's footprint.
    const double spread = IsPixelExact(forward) ? 0.0 : 0.5;
    return Bounds(forward, e.x - spread, e.y - spread, e.Right() + spread, e.Bottom() + spread,
                  "ImageByApplyingTransform");
  }

  // A non-local input under a mirror or a half turn, whose rows stay rows: rendered
  // straight into the output's memory and flipped there.
  bool KeepsRows() const {
    return exact_ && backward_.m12 == 0 && backward_.m21 == 0 && !input_->IsLocal();
  }

  // Reverses the order of the columns and/or the rows of `view`.
  static void FlipInPlace(const PixelView& view, bool columns, bool rows) {
    const Rect& a = view.Area();
    if (!rows) {
      if (!columns) return;
      ParallelFor(a.height, a.width, [&](int begin, int end) {
        for (int j = begin; j < end; ++j)
          std::reverse(view.Row(a.y + j), view.Row(a.y + j) + a.width);
      });
      return;
    }
    // Rows pair up from the outside in; a middle row pairs with itself.
    ParallelFor((a.height + 1) / 2, 2 * int64_t{a.width}, [&](int begin, int end) {
      for (int j = begin; j < end; ++j) {
        Vec4* top = view.Row(a.y + j);
        Vec4* bottom = view.Row(a.Bottom() - 1 - j);
        if (top == bottom) {
          if (columns) std::reverse(top, top + a.width);
        } else if (columns) {
          for (int i = 0; i < a.width; ++i) std::swap(top[i], bottom[a.width - 1 - i]);
        } else {
          std::swap_ranges(top, top + a.width, bottom);
        }
      }
    });
  }

  // Each output pixel of row y is the input pixel under its centre (clear outside `from`).
  void MapRow(const PixelView& from, const PixelView& out, int y) const {
    const Rect& src = from.Area();
    Vec4* row = out.Row(y);
    const auto start = backward_.Apply(out.Area().x + 0.5, y + 0.5);
    int sx = static_cast<int>(std::floor(start[0])), sy = static_cast<int>(std::floor(start[1]));
    const int stepX = static_cast<int>(backward_.m11), stepY = static_cast<int>(backward_.m21);
    for (int i = 0; i < out.Area().width; ++i, sx += stepX, sy += stepY) {
      const bool inside = sx >= src.x && sx < src.Right() && sy >= src.y && sy < src.Bottom();
      row[i] = inside ? from.At(sx, sy) : Vec4{0, 0, 0, 0};
    }
  }

  // Bilinear: weights by the distance of the mapped centre from the four pixel centres.
  void SampleRow(const PixelView& from, const PixelView& out, int y) const {
    const Rect& src = from.Area();
    const auto pixel = [&](int px, int py) {
      const bool inside = px >= src.x && px < src.Right() && py >= src.y && py < src.Bottom();
      return inside ? from.At(px, py) : Vec4{0, 0, 0, 0};
    };
    Vec4* row = out.Row(y);
    for (int i = 0; i < out.Area().width; ++i) {
      const auto p = backward_.Apply(out.Area().x + i + 0.5, y + 0.5);
      const double u = p[0] - 0.5, v = p[1] - 0.5;
      const double fu = std::floor(u), fv = std::floor(v);
      const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
      const float tx = static_cast<float>(u - fu), ty = static_cast<float>(v - fv);
      const Vec4 upper = pixel(x0, y0) * (1 - tx) + pixel(x0 + 1, y0) * tx;
      const Vec4 lower = pixel(x0, y0 + 1) * (1 - tx) + pixel(x0 + 1, y0 + 1) * tx;
      row[i] = upper * (1 - ty) + lower * ty;
    }
  }

  CIImageRef input_;
  Affine backward_;
  bool exact_;
};

}  // namespace

CIImageRef CIImageMBS::ImageByApplyingTransform(const NSAffineTransformMBS& t) const {
  const Affine forward{t.m11, t.m12, t.m21, t.m22, t.tX, t.tY};
  const double det = forward.m11 * forward.m22 - forward.m12 * forward.m21;
  if (!std::isfinite(det) || det == 0 || !std::isfinite(t.tX) || !std::isfinite(t.tY)) {
    throw Error("ImageByApplyingTransform", "the transform cannot be inverted");
  }
  return std::make_shared<const TransformedImage>(shared_from_this(), forward);
}

}  // namespace coreimage
