#include <QColor>
#include <algorithm>
#include <cmath>
#include <optional>

#include "tools/about-art/art.h"

namespace about_art {

namespace {

struct Vec {
  double x, y, z;
  Vec operator+(Vec o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec operator*(double s) const { return {x * s, y * s, z * s}; }
  double Dot(Vec o) const { return x * o.x + y * o.y + z * o.z; }
  Vec Normalized() const {
    const double n = std::sqrt(Dot(*this));
    return {x / n, y / n, z / n};
  }
};

struct Rgb {
  double r, g, b;  // 0..1, sRGB-encoded
  Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
  Rgb operator*(double s) const { return {r * s, g * s, b * s}; }
};

Rgb Mix(Rgb a, Rgb b, double t) { return a * (1.0 - t) + b * t; }

double Smooth(double edge0, double edge1, double v) {
  const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// The sky that the cube's faces map, by direction (y up): a dusk gradient with a low
// sun, and a dark ground below the horizon.
Rgb Sky(Vec dir) {
  const Rgb zenith{0.04, 0.06, 0.20};
  const Rgb middle{0.22, 0.30, 0.62};
  const Rgb horizon{1.00, 0.58, 0.34};
  const Rgb ground{0.06, 0.07, 0.11};
  Rgb sky = dir.y < 0.0 ? Mix(horizon * 0.5, ground, Smooth(0.0, 0.25, -dir.y))
                        : Mix(Mix(horizon, middle, Smooth(0.0, 0.3, dir.y)), zenith,
                              Smooth(0.3, 1.0, dir.y));
  const Vec sun = Vec{0.55, 0.10, -0.83}.Normalized();
  const double facing = std::max(0.0, dir.Dot(sun));
  const double glow = std::pow(facing, 600.0) * 2.0 + std::pow(facing, 12.0) * 0.45;
  return sky + Rgb{1.0, 0.85, 0.6} * glow;
}

// The cube [-1, 1]^3 turned by kYaw about y, then kPitch about x, seen by a pinhole
// camera on the -z axis. Angles in radians, positive turning counter-clockwise when
// looking down the axis.
constexpr double kYaw = 0.62;
constexpr double kPitch = -0.46;
constexpr double kCameraDistance = 7.0;
constexpr double kFocalPixels = 600.0;
constexpr double kCentreX = 140.0;
constexpr double kCentreY = 126.0;

// View space to cube space (the inverse of the cube's turn).
Vec ToCube(Vec v) {
  const double cp = std::cos(-kPitch), sp = std::sin(-kPitch);
  const Vec p{v.x, cp * v.y - sp * v.z, sp * v.y + cp * v.z};
  const double cy = std::cos(-kYaw), sy = std::sin(-kYaw);
  return {cy * p.x + sy * p.z, p.y, -sy * p.x + cy * p.z};
}

struct Hit {
  Vec point;
  int axis;  // 0 x, 1 y, 2 z: the face's normal axis
};

// Slab test of the ray origin + t * dir against the cube.
std::optional<Hit> Cast(Vec origin, Vec dir) {
  const double o[3] = {origin.x, origin.y, origin.z};
  const double d[3] = {dir.x, dir.y, dir.z};
  double nearT = -1e9, farT = 1e9;
  int axis = 0;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(d[a]) < 1e-12) {
      if (std::abs(o[a]) > 1.0) return std::nullopt;
      continue;
    }
    double t0 = (-1.0 - o[a]) / d[a], t1 = (1.0 - o[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > nearT) {
      nearT = t0;
      axis = a;
    }
    farT = std::min(farT, t1);
  }
  if (nearT > farT || nearT < 0.0) return std::nullopt;
  return Hit{origin + dir * nearT, axis};
}

// A face's colour at a hit: the mapped sky, shaded a little by the face's turn to the
// light, with a thin bright seam along the cube's edges.
Rgb Shade(const Hit& hit) {
  const double c[3] = {hit.point.x, hit.point.y, hit.point.z};
  const double shade[3] = {0.80, 1.00, 0.90};
  Rgb colour = Sky(hit.point.Normalized()) * shade[hit.axis];
  double edge = 0.0;
  for (int a = 0; a < 3; ++a) {
    if (a != hit.axis) edge = std::max(edge, std::abs(c[a]));
  }
  return Mix(colour, Rgb{0.85, 0.93, 1.0}, Smooth(0.965, 0.985, edge) * 0.8);
}

}  // namespace

QImage DrawCube(QImage& picture) {
  constexpr int kSamples = 4;
  QImage coverage(picture.size(), QImage::Format_Grayscale8);
  coverage.fill(0);
  const Vec origin = ToCube({0.0, 0.0, -kCameraDistance});
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    uchar* cover = coverage.scanLine(y);
    for (int x = 0; x < picture.width(); ++x) {
      Rgb sum{0.0, 0.0, 0.0};
      int hits = 0;
      for (int s = 0; s < kSamples * kSamples; ++s) {
        const double px = x + (s % kSamples + 0.5) / kSamples;
        const double py = y + (s / kSamples + 0.5) / kSamples;
        const Vec dir = ToCube(
            Vec{(px - kCentreX) / kFocalPixels, -(py - kCentreY) / kFocalPixels, 1.0}.Normalized());
        if (const auto hit = Cast(origin, dir)) {
          sum = sum + Shade(*hit);
          ++hits;
        }
      }
      if (hits == 0) continue;
      const double t = double(hits) / (kSamples * kSamples);
      const QColor under = QColor::fromRgb(line[x]);
      const Rgb below{under.redF(), under.greenF(), under.blueF()};
      const Rgb out = below * (1.0 - t) + sum * (1.0 / (kSamples * kSamples));
      line[x] = qRgb(std::lround(std::clamp(out.r, 0.0, 1.0) * 255),
                     std::lround(std::clamp(out.g, 0.0, 1.0) * 255),
                     std::lround(std::clamp(out.b, 0.0, 1.0) * 255));
      cover[x] = uchar(std::lround(t * 255));
    }
  }
  return coverage;
}

}  // namespace about_art
