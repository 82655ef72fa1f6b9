#pragma once
// A Quartz-style drawing context over a painter: clearing to transparent and drawing an
// image with its mask. The window's context is the one of its current paint.
//
// Rectangles are in the painter's coordinates: pixels, origin at the top left, y down.

#include <QImage>

#include "platform/coreimage/cgimage.h"

class QPainter;

namespace gui {
class Graphics;
}

namespace coreimage {

// A rectangle in floating-point pixels: (left, top) and a size.
struct CGRectMBS {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

inline CGRectMBS CGMakeRectMBS(float left, float top, float width, float height) {
  return {left, top, width, height};
}

class CGContextMBS {
 public:
  // Draws through `painter`, which must stay active while the context is used.
  explicit CGContextMBS(QPainter& painter) : painter_(&painter) {}

  // Makes `rect` fully transparent (on a surface without transparency: black).
  void ClearRect(const CGRectMBS& rect);
  // Draws `image` scaled into `rect`, its mask giving each pixel's opacity over what is
  // there. Throws Error when `image` is absent.
  void DrawPicture(const CGImageRef& image, const CGRectMBS& rect);

 private:
  QPainter* painter_;
};

// The context of a window's paint, given the Graphics of that paint. Throws Error when
// `g` draws on a picture rather than in a paint event.
CGContextMBS WindowCGContextMBS(const gui::Graphics& g);

// The image's pixels with its mask applied, as a premultiplied ARGB picture: colours are
// the picture's, opacity 255 minus the mask's grey level (opaque where the mask does not
// reach).
QImage MaskedImage(const CGImageMBS& image);

}  // namespace coreimage
