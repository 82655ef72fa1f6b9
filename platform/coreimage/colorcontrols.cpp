// CIFilterColorControlsMBS. Per pixel, on linear premultiplied colour C with alpha A:
//   grey = 0.2125 R + 0.7154 G + 0.0721 B        (luminance of linear sRGB primaries)
//   C'   = grey + saturation * (C - grey)        (0 grey, 1 unchanged, 2 twice as far)
//   C'  += brightness * A                        (only when brightness is not 0)
//   C'   = (C' - A / 2) * contrast + A / 2       (only when contrast is not 1)
// Premultiplied colour is scaled by A throughout, so the steps hold as they stand.
// Alpha and the extent are unchanged; clear stays clear.

#include <cmath>

#include "platform/coreimage/cifilters.h"
#include "platform/coreimage/error.h"
#include "platform/coreimage/seamhooks.h"
#include "platform/coreimage/upstream.h"

namespace coreimage {

namespace {

constexpr const char* kName = "CIColorControls";

class ColourControlledImage final : public CIImageMBS {
 public:
  ColourControlledImage(CIImageRef input, float saturation, float brightness, float contrast)
      : CIImageMBS(input->Extent()),
        input_(std::move(input)),
        saturation_(saturation),
        brightness_(brightness),
        contrast_(contrast) {}

  Rect RegionOfInterest(const Rect& area) const override { return area; }
  bool IsLocal() const override { return input_->IsLocal(); }

  void RenderInto(const PixelView& out) const override {
    RenderPointwise(Upstream(*this, *input_, out.Area()), out,
                    [&](const PixelView& strip) { ApplyTo(strip); });
  }
  // Each strip of the input is changed in place as it comes.
  void RenderStrips(const std::vector<StripPass>& passes) const override {
    std::vector<StripPass> reads;
    for (const StripPass& pass : passes) {
      reads.push_back({pass.area,
                       [this, &pass](const PixelView& strip) {
                         ApplyTo(strip);
                         pass.sink(strip);
                       },
                       pass.before});
    }
    Upstream(*this, *input_, AreaOf(passes)).RenderStrips(reads);
  }

 private:
  void ApplyTo(const PixelView& strip) const {
    for (int y = strip.Area().y; y < strip.Area().Bottom(); ++y) {
      Vec4* row = strip.Row(y);
      for (int x = 0; x < strip.Area().width; ++x) row[x] = Apply(row[x]);
    }
  }

  Vec4 Apply(Vec4 p) const {
    const float alpha = p[3];
    const float grey = 0.2125f * p[0] + 0.7154f * p[1] + 0.0721f * p[2];
    const Vec4 greyPixel = {grey, grey, grey, alpha};
    Vec4 q = greyPixel + saturation_ * (p - greyPixel);
    if (brightness_ != 0.0f) q += Vec4{brightness_, brightness_, brightness_, 0.0f} * alpha;
    if (contrast_ != 1.0f) {
      const Vec4 mid = Vec4{0.5f, 0.5f, 0.5f, 0.0f} * alpha;
      q = (q - mid) * contrast_ + mid;
    }
    q[3] = alpha;
    return q;
  }

  CIImageRef input_;
  float saturation_;
  float brightness_;
  float contrast_;
};

}  // namespace

CIFilterColorControlsMBS::CIFilterColorControlsMBS() { NoteFilterMade(); }

CIImageRef CIFilterColorControlsMBS::outputImage() const {
  ObserveOutputImage(kName, inputImage != nullptr,
                     {{"inputSaturation", inputSaturation},
                      {"inputBrightness", inputBrightness},
                      {"inputContrast", inputContrast}});
  if (!inputImage) throw Error(kName, "no input image");
  if (!std::isfinite(inputSaturation) || !std::isfinite(inputBrightness) ||
      !std::isfinite(inputContrast)) {
    throw Error(kName, "saturation, brightness and contrast must be finite numbers");
  }
  return std::make_shared<const ColourControlledImage>(
      inputImage, static_cast<float>(inputSaturation), static_cast<float>(inputBrightness),
      static_cast<float>(inputContrast));
}

}  // namespace coreimage
