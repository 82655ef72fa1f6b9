// GaussianBlur, Saturation and Bloom: one pattern. A neutral setting hands the input on
// before anything that could fail; otherwise one new filter object is made, given the
// image and its inputs, and asked for its output. Any exception on the way is reported
// in a message box and gives nil.

#include <QString>
#include <utility>

#include "imaging/mbs_coreimageutils.h"
#include "platform/coreimage/cifilters.h"
#include "platform/gui/dialogs.h"

namespace MBS_CoreImageUtils {

namespace {

// Runs `makeImage`; on any exception shows `failure` (modal) and returns nil.
template <typename MakeImage>
CIImageRef ReportingFailure(const char* failure, MakeImage&& makeImage) {
  try {
    return std::forward<MakeImage>(makeImage)();
  } catch (...) {
    gui::MsgBox(QString::fromUtf8(failure));
    return nullptr;
  }
}

}  // namespace

CIImageRef GaussianBlur(const CIImageRef& image, double radius) {
  return ReportingFailure("CoreImage Gaussian Blur failed. Requires OS X 10.4.", [&] {
    if (radius == 0) return image;
    coreimage::CIFilterGaussianBlurMBS filter;
    filter.inputImage = image;
    filter.inputRadius = radius;
    return filter.outputImage();
  });
}

CIImageRef Saturation(const CIImageRef& image, double saturation) {
  return ReportingFailure("CoreImage Saturation failed.", [&] {
    if (saturation == 100) return image;
    coreimage::CIFilterColorControlsMBS filter;
    filter.inputImage = image;
    filter.inputSaturation = saturation * 0.01;
    return filter.outputImage();
  });
}

CIImageRef Bloom(const CIImageRef& image, double intensity, double radius) {
  return ReportingFailure("CoreImage Bloom failed.", [&] {
    if (radius == 0) return image;
    if (intensity == 0) return image;
    coreimage::CIFilterBloomMBS filter;
    filter.inputImage = image;
    filter.inputIntensity = intensity;
    filter.inputRadius = radius;
    return filter.outputImage();
  });
}

}  // namespace MBS_CoreImageUtils
