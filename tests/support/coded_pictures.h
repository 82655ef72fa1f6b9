#pragma once
// Test pictures and a plain reference for the engine's colour maths, written from the
// sRGB formulas rather than the engine's tables.

#include <QColor>
#include <array>
#include <functional>
#include <vector>

#include "platform/coreimage/ciimage.h"
#include "platform/gui/picture.h"

namespace coreimage::testing {

// A picture whose pixel (x, y) is colour(x, y) (straight RGBA).
gui::PictureRef MakePicture(int width, int height, const std::function<QRgb(int x, int y)>& colour);
// A picture of pixels that each tell where they came from: red x, green y, blue x ^ y.
gui::PictureRef CoordinatePicture(int width, int height);
// The picture as an opaque image (an all-black mask), extent (0, 0, width, height).
CIImageRef OpaqueImage(const gui::PictureRef& picture);
// Straight RGBA of a picture's pixel.
QRgb PixelOf(const gui::Picture& picture, int x, int y);
// Premultiplied ARGB, as the picture holds it.
QRgb StoredPixelOf(const gui::Picture& picture, int x, int y);

double ReferenceDecode(int code);    // sRGB code -> linear light
int ReferenceEncode(double linear);  // linear light -> nearest sRGB code, clamped

// Linear premultiplied pixels of a rectangle, for reference computations.
struct LinearImage {
  Rect area;
  std::vector<double> values;  // 4 per pixel, row by row
  double* At(int x, int y) { return &values[4 * ((y - area.y) * area.width + (x - area.x))]; }
  // The pixel at (x, y), clear outside the area.
  std::array<double, 4> Get(int x, int y) const;
};
LinearImage ToLinear(const gui::Picture& opaquePicture);
// The exact Gaussian blur (cut at six standard deviations) of `in`, clear outside its
// area, over `outArea`.
LinearImage ReferenceBlur(const LinearImage& in, double sigma, const Rect& outArea);
// The picture the engine would make of `image` (clamped, encoded, premultiplied).
std::vector<QRgb> Encode(const LinearImage& image);
// Largest difference of any channel between a picture and expected stored pixels.
int MaxDifference(const gui::Picture& picture, const std::vector<QRgb>& expected);

// How far a picture lies from exact values, in 8-bit levels, before any rounding of the
// exact ones: alpha everywhere; colour where the picture is opaque; and the stored
// (premultiplied) colour where it is translucent, which rounds twice.
struct Deviation {
  double alpha = 0;
  double opaqueColour = 0;
  double storedColour = 0;
};
Deviation DeviationFrom(const gui::Picture& picture, const LinearImage& exact);

}  // namespace coreimage::testing
