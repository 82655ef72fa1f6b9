/*
 * Builds test pictures with chosen pixels, wraps them as CIImages, and gives a reference sRGB
 * path. Pictures decode into LinearImage, four doubles per pixel over an area, which ReferenceBlur
 * blurs and Encode turns back into premultiplied pixels. MaxDifference and DeviationFrom then
 * measure how far a picture under test lies from those references, either in stored units or in
 * straight sRGB units split by opacity.
 */
#include "tests/support/coded_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/coreimage/cgimage.h"

namespace coreimage::testing {

gui::PictureRef MakePicture(int width, int height,
                            const std::function<QRgb(int x, int y)>& colour) {
  auto picture = gui::NewPicture(width, height, 32);
  gui::RGBSurface surface = picture->RGBSurface();
  for (int y = 0; y < height; ++y) {
    // Each colour is set through QColor::fromRgba, so `colour` gives a QRgb with its alpha in the
    // top byte.
    for (int x = 0; x < width; ++x) surface.SetPixel(x, y, QColor::fromRgba(colour(x, y)));
  }
  return picture;
}

gui::PictureRef CoordinatePicture(int width, int height) {
  return MakePicture(width, height, [](int x, int y) { return qRgb(x, y, (x ^ y) & 255); });
}

CIImageRef OpaqueImage(const gui::PictureRef& picture) {
  // The mask is a picture of the same size with every pixel black.
  auto mask =
      MakePicture(picture->Width(), picture->Height(), [](int, int) { return qRgb(0, 0, 0); });
  return NewCIImagewithCGImageMBS(CGCreateImageMBS(BitmapMBS(*picture), BitmapMBS(*mask)));
}

QRgb PixelOf(const gui::Picture& picture, int x, int y) {
  return qUnpremultiply(StoredPixelOf(picture, x, y));
}

// Reads the raw premultiplied QRgb from row y, so x and y must lie inside the picture.
QRgb StoredPixelOf(const gui::Picture& picture, int x, int y) {
  return reinterpret_cast<const QRgb*>(picture.Image().constScanLine(y))[x];
}

// Maps a code of 0 to 255 to linear light; for example code 10 gives v = 0.0392, which is below
// 0.04045, so the result is 0.0392 / 12.92 = 0.00304.
double ReferenceDecode(int code) {
  const double v = code / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Clamps before encoding, so -0.2 gives 0 and 1.3 gives 255.
int ReferenceEncode(double linear) {
  const double v = std::clamp(linear, 0.0, 1.0);
  const double encoded = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<int>(std::lround(encoded * 255.0));
}

std::array<double, 4> LinearImage::Get(int x, int y) const {
  // Reads outside the area give transparent black, which is why the blur below needs no edge
  // handling.
  if (x < area.x || y < area.y || x >= area.Right() || y >= area.Bottom()) return {0, 0, 0, 0};
  const double* p = &values[4 * ((y - area.y) * area.width + (x - area.x))];
  return {p[0], p[1], p[2], p[3]};
}

LinearImage ToLinear(const gui::Picture& picture) {
  LinearImage image{{0, 0, picture.Width(), picture.Height()}, {}};
  image.values.resize(4 * image.area.Area());
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const QRgb p = PixelOf(picture, x, y);
      double* v = image.At(x, y);
      v[0] = ReferenceDecode(qRed(p));
      v[1] = ReferenceDecode(qGreen(p));
      v[2] = ReferenceDecode(qBlue(p));
      // Alpha is 1 whatever the picture holds, so the straight colours are taken as opaque.
      v[3] = 1.0;
    }
  }
  return image;
}

// Emits pixels row by row over the area, which matches MaxDifference's y * width + x index when
// the area's width is the picture's width.
std::vector<QRgb> Encode(const LinearImage& image) {
  std::vector<QRgb> pixels;
  for (int y = image.area.y; y < image.area.Bottom(); ++y) {
    for (int x = image.area.x; x < image.area.Right(); ++x) {
      const auto p = image.Get(x, y);
      const double alpha = std::clamp(p[3], 0.0, 1.0);
      // A zero alpha gives a zero pixel, which avoids dividing by it below.
      if (alpha <= 0) {
        pixels.push_back(0);
        continue;
      }
      const QRgb straight =
          qRgba(ReferenceEncode(p[0] / alpha), ReferenceEncode(p[1] / alpha),
                ReferenceEncode(p[2] / alpha), static_cast<int>(std::lround(alpha * 255)));
      pixels.push_back(qPremultiply(straight));
    }
  }
  return pixels;
}

int MaxDifference(const gui::Picture& picture, const std::vector<QRgb>& expected) {
  int worst = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const QRgb a = StoredPixelOf(picture, x, y);
      // `expected` must hold at least width * height entries.
      const QRgb b = expected[static_cast<std::size_t>(y) * picture.Width() + x];
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
    }
  }
  return worst;
}

Deviation DeviationFrom(const gui::Picture& picture, const LinearImage& exact) {
  const auto encode = [](double v) {
    v = std::clamp(v, 0.0, 1.0);
    return 255 * (v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
  };
  Deviation worst;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      // The picture's (0, 0) lines up with the origin of `exact`'s area.
      const auto e = exact.Get(exact.area.x + x, exact.area.y + y);
      const double alpha = std::clamp(e[3], 0.0, 1.0);
      const QRgb stored = StoredPixelOf(picture, x, y);
      worst.alpha = std::max(worst.alpha, std::abs(qAlpha(stored) - 255 * alpha));
      for (int c = 0; c < 3; ++c) {
        const int channel = c == 0 ? qRed(stored) : c == 1 ? qGreen(stored) : qBlue(stored);
        const double straight = alpha > 0 ? encode(e[c] / alpha) : 0.0;
        // Opacity is judged by the stored alpha, not the exact one. Opaque pixels are compared as
        // straight codes, and the rest against straight * alpha, their premultiplied value.
        if (qAlpha(stored) == 255) {
          worst.opaqueColour = std::max(worst.opaqueColour, std::abs(channel - straight));
        } else {
          worst.storedColour = std::max(worst.storedColour, std::abs(channel - straight * alpha));
        }
      }
    }
  }
  return worst;
}

LinearImage ReferenceBlur(const LinearImage& in, double sigma, const Rect& outArea) {
  // With sigma 1.5 the reach is 9, so the kernel has 19 taps, and they are normalised to sum to 1.
  const int reach = static_cast<int>(std::ceil(6 * sigma));
  std::vector<double> kernel(2 * reach + 1);
  double sum = 0;
  for (int k = -reach; k <= reach; ++k)
    sum += kernel[k + reach] = std::exp(-0.5 * k * k / (sigma * sigma));
  for (double& w : kernel) w /= sum;

  // Across, over every input row, then down.
  LinearImage across{{outArea.x, in.area.y, outArea.width, in.area.height}, {}};
  // The across pass covers every input row but only the output columns, so the down pass finds
  // each row it reads within `in`'s rows. Rows beyond them read as zero.
  across.values.assign(4 * across.area.Area(), 0.0);
  for (int y = in.area.y; y < in.area.Bottom(); ++y) {
    for (int x = outArea.x; x < outArea.Right(); ++x) {
      double* out = across.At(x, y);
      for (int k = -reach; k <= reach; ++k) {
        const auto p = in.Get(x - k, y);
        for (int c = 0; c < 4; ++c) out[c] += kernel[k + reach] * p[c];
      }
    }
  }
  LinearImage result{outArea, {}};
  result.values.assign(4 * outArea.Area(), 0.0);
  for (int y = outArea.y; y < outArea.Bottom(); ++y) {
    for (int x = outArea.x; x < outArea.Right(); ++x) {
      double* out = result.At(x, y);
      for (int k = -reach; k <= reach; ++k) {
        const auto p = across.Get(x, y - k);
        for (int c = 0; c < 4; ++c) out[c] += kernel[k + reach] * p[c];
      }
    }
  }
  return result;
}

}  // namespace coreimage::testing
