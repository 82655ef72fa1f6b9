// CIFilterGaussianBlurMBS: the blur node. The maths and its accuracy are BlurPlan's
// (blur.h): sigma = inputRadius, kernel cut at 4 sigma, output extent the input's
// grown by ceil(3 sigma), input clear outside its extent.

#include <cmath>

#include "platform/coreimage/blur.h"
#include "platform/coreimage/cifilters.h"
#include "platform/coreimage/error.h"
#include "platform/coreimage/seamhooks.h"

namespace coreimage {

namespace {

constexpr const char* kName = "CIGaussianBlur";
// Radii past this would only describe renders far too large to allocate.
constexpr double kMaxRadius = 1 << 20;

class BlurredImage final : public CIImageMBS {
 public:
  BlurredImage(CIImageRef input, double sigma, const Rect& extent)
      : CIImageMBS(extent), input_(std::move(input)), plan_(sigma) {}

  Rect RegionOfInterest(const Rect& area) const override { return plan_.InputRegion(area); }
  bool IsLocal() const override { return false; }
  void RenderInto(const PixelView& out) const override {
    plan_.Render(Upstream(*this, *input_, out.Area()), out, Extent(), 0.0f, 1.0f);
  }
  void RenderStrips(const std::vector<StripPass>& passes) const override {
    plan_.RenderStrips(Upstream(*this, *input_, AreaOf(passes)), passes, Extent(), 0.0f, 1.0f);
  }

 private:
  CIImageRef input_;
  BlurPlan plan_;
};

}  // namespace

// The extent of a blur of `input` with `sigma`: grown by ceil(3 sigma) on every side.
// Shared with the bloom, which blurs the same way.
Rect BlurredExtent(const char* operation, const CIImageMBS& input, double sigma) {
  const Rect& e = input.Extent();
  if (e.IsEmpty()) return e;
  const auto grow = static_cast<int64_t>(std::ceil(3.0 * sigma));
  CheckExtent(operation, e.x - grow, e.y - grow, e.Right() + grow, e.Bottom() + grow);
  return e.Grown(static_cast<int>(grow));
}

// Checks what every blurring filter needs of its inputs.
void CheckBlurInputs(const char* operation, const CIImageRef& image, double radius) {
  if (!image) throw Error(operation, "no input image");
  if (!(radius >= 0.0)) throw Error(operation, "the radius must be a number of 0 or more");
  if (radius > kMaxRadius) throw Error(operation, "the radius is too large");
}

CIFilterGaussianBlurMBS::CIFilterGaussianBlurMBS() { NoteFilterMade(); }

CIImageRef CIFilterGaussianBlurMBS::outputImage() const {
  ObserveOutputImage(kName, inputImage != nullptr, {{"inputRadius", inputRadius}});
  CheckBlurInputs(kName, inputImage, inputRadius);
  return std::make_shared<const BlurredImage>(inputImage, inputRadius,
                                              BlurredExtent(kName, *inputImage, inputRadius));
}

}  // namespace coreimage
