#pragma once
// Filter objects. Each is made with no arguments, given its inputImage and numeric
// inputs, and asked for its outputImage: a new lazy image over the input (nothing is
// computed until a render). outputImage throws Error when the inputs are invalid (no
// input image, a value that is not a number or out of range, an extent too large).
// The maths of each filter is given beside its node, in its own .cpp file.

#include "platform/coreimage/ciimage.h"

namespace coreimage {

// Gaussian blur; inputRadius is the standard deviation in pixels (>= 0). Outside its
// input's extent the input counts as clear; the output's extent is the input's grown by
// ceil(3 x radius) on every side.
class CIFilterGaussianBlurMBS {
 public:
  CIFilterGaussianBlurMBS();
  CIImageRef outputImage() const;

  CIImageRef inputImage;
  double inputRadius = 10.0;
};

// Colour controls in linear light: saturation about the luminance
// 0.2125 R + 0.7154 G + 0.0721 B (0 grey, 1 unchanged, 2 twice as far from grey),
// then brightness (added) and contrast (about mid grey). Extent unchanged.
class CIFilterColorControlsMBS {
 public:
  CIFilterColorControlsMBS();
  CIImageRef outputImage() const;

  CIImageRef inputImage;
  double inputSaturation = 1.0;
  double inputBrightness = 0.0;
  double inputContrast = 1.0;
};

// Bloom: the input plus inputIntensity times its Gaussian blur of standard deviation
// inputRadius (>= 0), in linear light; values past white are clamped only when rendered.
// The intensity is taken as given, however large. Extent as the blur's.
class CIFilterBloomMBS {
 public:
  CIFilterBloomMBS();
  CIImageRef outputImage() const;

  CIImageRef inputImage;
  double inputIntensity = 0.5;
  double inputRadius = 10.0;
};

}  // namespace coreimage
