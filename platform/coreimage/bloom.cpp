// CIFilterBloomMBS: out = in + intensity * blur(in, sigma = radius), in linear
// premultiplied light, all four channels; the blur is BlurPlan's (blur.h). The sum may
// pass white; it is clamped only when rendered. Extent: the input's grown by
// ceil(3 x radius), as the blur's.

#include <cmath>

#include "platform/coreimage/blur.h"
#include "platform/coreimage/cifilters.h"
#include "platform/coreimage/error.h"
#include "platform/coreimage/seamhooks.h"

namespace coreimage {

namespace {

constexpr const char* kName = "CIBloom";

class BloomedImage final : public CIImageMBS {
 public:
  BloomedImage(CIImageRef input, float intensity, double sigma, const Rect& extent)
      : CIImageMBS(extent), input_(std::move(input)), intensity_(intensity), plan_(sigma) {}

  Rect RegionOfInterest(const Rect& area) const override { return plan_.InputRegion(area); }
  bool IsLocal() const override { return false; }
  void RenderInto(const PixelView& out) const override {
    plan_.Render(Upstream(*this, *input_, out.Area()), out, Extent(), 1.0f, intensity_);
  }
  void RenderStrips(const std::vector<StripPass>& passes) const override {
    plan_.RenderStrips(Upstream(*this, *input_, AreaOf(passes)), passes, Extent(), 1.0f,
                       intensity_);
  }

 private:
  CIImageRef input_;
  float intensity_;
  BlurPlan plan_;
};

}  // namespace

CIFilterBloomMBS::CIFilterBloomMBS() { NoteFilterMade(); }

CIImageRef CIFilterBloomMBS::outputImage() const {
  ObserveOutputImage(kName, inputImage != nullptr,
                     {{"inputIntensity", inputIntensity}, {"inputRadius", inputRadius}});
  CheckBlurInputs(kName, inputImage, inputRadius);
  if (!std::isfinite(inputIntensity)) throw Error(kName, "the intensity must be a finite number");
  return std::make_shared<const BloomedImage>(inputImage, static_cast<float>(inputIntensity),
                                              inputRadius,
                                              BlurredExtent(kName, *inputImage, inputRadius));
}

}  // namespace coreimage
