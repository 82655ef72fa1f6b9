#include "tools/demo-movie/sky_faces.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace demo {

namespace {

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Normalised(Vec a) { return (1.0 / std::sqrt(Dot(a, a))) * a; }

struct Colour {
  double r, g, b;
};
Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Each face: the direction through its centre, and the directions in which its pixels
// run to the right and downwards. World: +Y is up.
struct Face {
  Vec centre, right, down;
};
constexpr std::array<Face, kFaceCount> kFaces = {{
    {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},   // +Z
    {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  // -X
    {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},   // -Z
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},    // +X
    {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},    // +Y: its lower edge meets +Z's upper edge
    {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}},  // -Y: its upper edge meets +Z's lower edge
}};

const Colour kZenith{38, 86, 186};
const Colour kHorizonSky{196, 222, 244};
const Colour kHaze{178, 198, 214};
const Colour kHills{84, 104, 128};
const Colour kGrassLight{84, 138, 62};
const Colour kGrassDark{62, 112, 48};
const Colour kSun{255, 250, 228};
const Colour kGlow{255, 206, 140};
const Vec kSunDirection = Normalised({-0.35, 0.42, 1.0});  // high over +Z, right of centre

// Elevation (radians) of the hill ridge at an azimuth.
double RidgeElevation(double azimuth) {
  return 0.045 + 0.03 * std::sin(3 * azimuth + 0.5) + 0.018 * std::sin(7 * azimuth + 2.0) +
         0.008 * std::sin(17 * azimuth);
}

Colour SceneColour(Vec direction) {
  const Vec d = Normalised(direction);
  const double elevation = std::asin(std::clamp(d.y, -1.0, 1.0));
  const double azimuth = std::atan2(d.x, d.z);
  Colour c;
  if (elevation < 0) {
    // The ground plane one unit below the eye, checkered, fading into haze far away.
    const double distance = 1.0 / -d.y;
    const double gx = d.x * distance, gz = d.z * distance;
    const bool light =
        (static_cast<long>(std::floor(gx / 2)) + static_cast<long>(std::floor(gz / 2))) % 2 == 0;
    c = Mix(light ? kGrassLight : kGrassDark, kHaze, 1.0 - std::exp(-distance / 40.0));
  } else if (elevation < RidgeElevation(azimuth)) {
    c = Mix(kHills, kHaze, 0.35 * (1.0 - elevation / 0.1));
  } else {
    c = Mix(kHorizonSky, kZenith, std::pow(std::sin(elevation), 0.6));
  }
  const double toward_sun = Dot(d, kSunDirection);
  if (elevation >= 0) {
    const double glow = std::pow(std::max(0.0, toward_sun), 300.0) * 0.7 +
                        std::pow(std::max(0.0, toward_sun), 12.0) * 0.18;
    c = Mix(c, kGlow, std::min(1.0, glow));
    if (toward_sun > std::cos(2.2 * M_PI / 180)) c = kSun;
  }
  return c;
}

}  // namespace

std::vector<uint8_t> DrawFace(int slot, int size) {
  const Face& face = kFaces.at(slot);
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  constexpr int kSamples = 3;  // per axis, for smooth edges
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour sum{0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = 2.0 * (x + (sx + 0.5) / kSamples) / size - 1.0;
          const double v = 2.0 * (y + (sy + 0.5) / kSamples) / size - 1.0;
          const Colour c = SceneColour(face.centre + u * face.right + v * face.down);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      }
      uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
      const double n = kSamples * kSamples;
      p[0] = static_cast<uint8_t>(std::lround(std::clamp(sum.r / n, 0.0, 255.0)));
      p[1] = static_cast<uint8_t>(std::lround(std::clamp(sum.g / n, 0.0, 255.0)));
      p[2] = static_cast<uint8_t>(std::lround(std::clamp(sum.b / n, 0.0, 255.0)));
      p[3] = 0xFF;
    }
  }
  return pixels;
}

}  // namespace demo
