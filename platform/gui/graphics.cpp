#include "platform/gui/graphics.h"

#include "platform/gui/picture.h"

namespace gui {

Graphics::Graphics(Picture& picture)
    : device_(&picture.Image()), width_(picture.Width()), height_(picture.Height()) {}

Graphics::Graphics(Picture& picture, std::function<void()> drawn)
    : Graphics(picture) {
  drawn_ = std::move(drawn);
}

Graphics::Graphics(QPainter& painter, int width, int height)
    : painter_(&painter), width_(width), height_(height) {}

template <typename Draw>
void Graphics::Paint(Draw&& draw) {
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
  Paint([&](QPainter& p) {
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
      p.setPen(QPen(ForeColor, 0));
      p.drawLine(x1, y1, x2, y2);
      return;
    }
    // A thick pen covers PenWidth x PenHeight pixels to the right of and below the path.
    p.setPen(Qt::NoPen);
    p.setBrush(ForeColor);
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
