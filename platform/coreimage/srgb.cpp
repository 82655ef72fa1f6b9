// sRGB <-> linear light through tables. Encoding finds the nearest 8-bit code by the
// linear values halfway between neighbouring codes, so decode followed by encode gives
// back every code exactly.

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/coreimage/engine.h"

namespace coreimage {

namespace {

double SRGBToLinear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Buckets of the encoder's first guess; each holds at most one code boundary, since the
// steepest part of the curve (near black) spans 3295 codes per unit of linear light.
constexpr int kBuckets = 4096;

struct Tables {
  std::array<float, 256> decode{};
  std::array<float, 256> boundary{};  // boundary[c]: lowest linear value encoded as c + 1
  std::array<uint8_t, kBuckets + 1> firstCode{};

  Tables() {
    for (int c = 0; c < 256; ++c) decode[c] = static_cast<float>(SRGBToLinear(c / 255.0));
    for (int c = 0; c < 255; ++c) boundary[c] = static_cast<float>(SRGBToLinear((c + 0.5) / 255.0));
    boundary[255] = 2.0f;  // never reached: values are clamped to 1 first
    int code = 0;
    for (int b = 0; b <= kBuckets; ++b) {
      const float v = static_cast<float>(b) / kBuckets;
      while (code < 255 && v >= boundary[code]) ++code;
      firstCode[b] = static_cast<uint8_t>(code);
    }
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

float DecodeSRGB(uint8_t code) { return TheTables().decode[code]; }

uint8_t EncodeSRGB(float linear) {
  const Tables& t = TheTables();
  const float v = std::clamp(linear, 0.0f, 1.0f);  // NaN is not clamped by this ...
  if (!(v > 0.0f)) return 0;                         // ... so it lands here, as 0
  int code = t.firstCode[static_cast<int>(v * kBuckets)];
  while (v >= t.boundary[code]) ++code;
  return static_cast<uint8_t>(code);
}

}  // namespace coreimage
