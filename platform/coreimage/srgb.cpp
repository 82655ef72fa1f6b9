// sRGB <-> linear light through tables. Encoding finds the nearest 8-bit code by the
// linear values halfway between neighbouring codes, so decode followed by encode gives
// back every code exactly.

#include "platform/coreimage/srgb.h"

#include <cmath>

namespace coreimage {

namespace {

double SRGBToLinear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

}  // namespace

SRGB::SRGB() {
  for (int c = 0; c < 256; ++c) decode_[c] = static_cast<float>(SRGBToLinear(c / 255.0));
  for (int c = 0; c < 255; ++c) boundary_[c] = static_cast<float>(SRGBToLinear((c + 0.5) / 255.0));
  boundary_[255] = 2.0f;  // never reached: values are clamped to 1 first
  int code = 0;
  for (int b = 0; b <= kBuckets; ++b) {
    const float v = static_cast<float>(b) / kBuckets;
    while (code < 255 && v >= boundary_[code]) ++code;
    firstCode_[b] = static_cast<uint8_t>(code);
  }
}

const SRGB& SRGB::Tables() {
  static const SRGB tables;
  return tables;
}

}  // namespace coreimage
