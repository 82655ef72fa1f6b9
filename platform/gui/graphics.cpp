/*
 * Draws either on a picture or through a paint event's active painter, always by way of Paint.
 * With a painter, each call saves and restores its state, so hints and pens set here do not leak
 * to the caller. With a picture, each call opens and closes its own QPainter and then runs the
 * drawn callback. A smooth downscale of a picture goes through Shrink, which averages samples
 * itself instead of using Qt's filtering.
 */
#include "platform/gui/graphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gui/picture.h"

namespace gui {

namespace {

// Largest number of samples per axis taken under one destination pixel when shrinking.
constexpr int kMaxSamplesPerAxis = 4;

// Shrinks `source`'s rectangle (sx, sy, sw, sh) to w x h by averaging a grid of up to
// 4 x 4 evenly spread samples under each destination pixel, in premultiplied ARGB. The cost
// follows the destination's size, not the source's, so a 100-megapixel picture shrinks to a
// preview in milliseconds without the aliasing of a single bilinear sample.
QImage Shrink(const QImage& source, int sx, int sy, int sw, int sh, int w, int h) {
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  // Samples per axis follow the shrink factor. With sw=1000 and w=100, scaleX is 10 and nx is
  // ceil(10)=10, clamped to 4. With sw=150 and w=100, nx is 2.
  const double scaleX = static_cast<double>(sw) / w;
  const double scaleY = static_cast<double>(sh) / h;
  const int nx = std::clamp(static_cast<int>(std::ceil(scaleX)), 1, kMaxSamplesPerAxis);
  const int ny = std::clamp(static_cast<int>(std::ceil(scaleY)), 1, kMaxSamplesPerAxis);
  // Column positions are the same for every destination row, so they are computed once here.
  std::vector<int> columns(static_cast<size_t>(w) * nx);
  for (int x = 0; x < w; ++x) {
    for (int i = 0; i < nx; ++i) {
      // Samples sit at the centres of nx equal slices of the pixel's footprint. With scaleX=10,
      // nx=4 and x=0, they fall at 1.25, 3.75, 6.25 and 8.75, which gives columns 1, 3, 6 and 8.
      // The clamp keeps them inside the source rectangle.
      const double at = sx + (x + (i + 0.5) / nx) * scaleX;
      columns[static_cast<size_t>(x) * nx + i] = std::clamp(static_cast<int>(at), sx, sx + sw - 1);
    }
  }
  const int count = nx * ny;
  for (int y = 0; y < h; ++y) {
    // ny is at most kMaxSamplesPerAxis, so the fixed array holds every sampled row.
    const QRgb* rows[kMaxSamplesPerAxis];
    for (int j = 0; j < ny; ++j) {
      const double at = sy + (y + (j + 0.5) / ny) * scaleY;
      const int row = std::clamp(static_cast<int>(at), sy, sy + sh - 1);
      rows[j] = reinterpret_cast<const QRgb*>(source.constScanLine(row));
    }
    auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      unsigned a = 0, r = 0, g = 0, b = 0;
      for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
          const QRgb p = rows[j][columns[static_cast<size_t>(x) * nx + i]];
          // Averaging premultiplied channels weights each colour by its alpha, so transparent
          // samples do not darken edges. Sums stay at most 16 x 255.
          a += qAlpha(p);
          r += qRed(p);
          g += qGreen(p);
          b += qBlue(p);
        }
      }
      // Adding half the count before dividing rounds to nearest. For 16 samples, a channel sum of
      // 2040 gives (2040+8)/16 = 128.
      const unsigned half = count / 2;
      target[x] =
          qRgba((r + half) / count, (g + half) / count, (b + half) / count, (a + half) / count);
    }
  }
  return out;
}

}  // namespace

Graphics::Graphics(Picture& picture)
    : device_(&picture.Image()), width_(picture.Width()), height_(picture.Height()) {}

Graphics::Graphics(Picture& picture, std::function<void()> drawn) : Graphics(picture) {
  drawn_ = std::move(drawn);
}

Graphics::Graphics(QPainter& painter, int width, int height)
    : painter_(&painter), width_(width), height_(height) {}

template <typename Draw>
void Graphics::Paint(Draw&& draw) {
  // save and restore leave the caller's painter state as it was after each drawing call.
  if (painter_ != nullptr) {
    painter_->save();
    draw(*painter_);
    painter_->restore();
    return;
  }
  {
    QPainter painter(device_);
    draw(painter);
  }
  if (drawn_) drawn_();
}

void Graphics::DrawPicture(const Picture& picture, int x, int y) {
  Paint([&](QPainter& p) { p.drawImage(QPoint(x, y), picture.Image()); });
}

void Graphics::DrawPicture(const Picture& picture, int x, int y, int w, int h, int sx, int sy,
                           int sw, int sh) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  const QRect source = QRect(sx, sy, sw, sh).intersected(picture.Image().rect());
  // Shrink reads the rectangle without further bounds checks, so it is used only when the source
  // lies wholly inside the image and at least one axis shrinks. Anything else goes to Qt's scaling
  // below.
  if (SmoothScaling && source == QRect(sx, sy, sw, sh) && (sw > w || sh > h)) {
    const QImage shrunk = Shrink(picture.Image(), sx, sy, sw, sh, w, h);
    Paint([&](QPainter& p) { p.drawImage(QPoint(x, y), shrunk); });
    return;
  }
  Paint([&](QPainter& p) {
    // With SmoothScaling off, Qt replicates the nearest pixel.
    p.setRenderHint(QPainter::SmoothPixmapTransform, SmoothScaling);
    p.drawImage(QRect(x, y, w, h), picture.Image(), QRect(sx, sy, sw, sh));
  });
}

void Graphics::FillRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  Paint([&](QPainter& p) { p.fillRect(QRect(x, y, w, h), ForeColor); });
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
  Paint([&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    if (PenWidth <= 1 && PenHeight <= 1) {
      // A pen width of 0 is Qt's cosmetic pen, which is exactly one pixel wide.
      p.setPen(QPen(ForeColor, 0));
      p.drawLine(x1, y1, x2, y2);
      return;
    }
    // A thick pen covers PenWidth x PenHeight pixels to the right of and below the path.
    p.setPen(Qt::NoPen);
    p.setBrush(ForeColor);
    // The path takes one step per pixel along the longer axis, with truncating division. From
    // (0,0) to (4,2), steps is 4 and the points are (0,0), (1,0), (2,1), (3,1) and (4,2).
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
      const int px = steps == 0 ? x1 : x1 + (x2 - x1) * i / steps;
      const int py = steps == 0 ? y1 : y1 + (y2 - y1) * i / steps;
      p.drawRect(QRect(px, py, PenWidth, PenHeight));
    }
  });
}

void Graphics::DrawRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // The pen is clamped to at least 1 and at most the rectangle's size. With w=3 and PenWidth=5, pw
  // is 3 and the side bands cover the whole width.
  const int pw = std::min(std::max(PenWidth, 1), w);
  const int ph = std::min(std::max(PenHeight, 1), h);
  Paint([&](QPainter& p) {
    p.fillRect(QRect(x, y, w, ph), ForeColor);
    p.fillRect(QRect(x, y + h - ph, w, ph), ForeColor);
    p.fillRect(QRect(x, y, pw, h), ForeColor);
    p.fillRect(QRect(x + w - pw, y, pw, h), ForeColor);
  });
}

}  // namespace gui
