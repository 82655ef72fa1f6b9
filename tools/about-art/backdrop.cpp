/*
 * Paints the opaque backdrop in layers clipped to the rounded panel: a sky gradient with a sunset
 * glow and a fixed star field, a floor with a perspective grid, then the outlined wordmark. After
 * the clip is lifted a translucent border is stroked along the panel's edge, and everything
 * outside the panel keeps the fill colour set first. PanelPath is the one shape both the clip and
 * the border follow.
 */
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cstdint>

#include "tools/about-art/art.h"

namespace about_art {

namespace {

// Outside the mask: never seen through the shape, only when the picture is drawn plainly.
const QColor kOutside(16, 16, 20);

// A small fixed pseudo-random sequence, so every run draws the same stars.
class Sequence {
 public:
  double Next() {
    // A 64-bit linear congruential step; the top 53 bits divided by 2^53 give a value in [0, 1)
    // that a double holds exactly.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(state_ >> 11) / double(1ULL << 53);
  }

 private:
  std::uint64_t state_ = 0x5eed2007ULL;
};

void DrawSky(QPainter& p, const QRectF& panel) {
  QLinearGradient sky(0, panel.top(), 0, kHorizonY);
  sky.setColorAt(0.0, QColor(6, 9, 34));
  sky.setColorAt(0.65, QColor(28, 40, 98));
  sky.setColorAt(0.92, QColor(120, 78, 110));
  sky.setColorAt(1.0, QColor(236, 132, 78));
  p.fillRect(QRectF(panel.left(), panel.top(), panel.width(), kHorizonY - panel.top()), sky);

  // A low glow where the sun has set, behind the wordmark's side.
  QRadialGradient glow(QPointF(392, kHorizonY), 150);
  glow.setColorAt(0.0, QColor(255, 170, 100, 120));
  glow.setColorAt(1.0, QColor(255, 170, 100, 0));
  p.fillRect(QRectF(panel.left(), panel.top(), panel.width(), kHorizonY - panel.top()), glow);

  Sequence random;
  p.setPen(Qt::NoPen);
  // Four values are drawn per star in a fixed order, so changing the count or order moves every
  // later star. Stars end 40 pixels above the horizon, and alpha fades downward: at the panel's
  // top it spans 90 to 255, at the lowest star, 96 pixels down, the random part is 0.4 of that,
  // giving 90 to 156.
  for (int i = 0; i < 140; ++i) {
    const double x = panel.left() + random.Next() * panel.width();
    const double y = panel.top() + random.Next() * (kHorizonY - 40 - panel.top());
    const double size = 0.6 + random.Next() * 1.2;
    const int alpha = int(90 + random.Next() * 165 * (1.0 - (y - panel.top()) / 160.0));
    p.setBrush(QColor(235, 240, 255, std::clamp(alpha, 0, 255)));
    p.drawEllipse(QPointF(x, y), size / 2, size / 2);
  }
}

// Below the horizon: a dark floor with a faint grid running to the vanishing point,
// kept dark enough for white text.
void DrawFloor(QPainter& p, const QRectF& panel) {
  const QRectF floor(panel.left(), kHorizonY, panel.width(), panel.bottom() - kHorizonY);
  QLinearGradient ground(0, kHorizonY, 0, panel.bottom());
  ground.setColorAt(0.0, QColor(30, 26, 44));
  ground.setColorAt(0.08, QColor(14, 17, 34));
  ground.setColorAt(1.0, QColor(4, 6, 14));
  p.fillRect(floor, ground);

  p.save();
  // The clip cuts the rays, which end 200 pixels past the panel's bottom, and the nearest cross
  // line at y 352 to the floor rectangle.
  p.setClipRect(floor);
  p.setPen(QPen(QColor(70, 96, 170, 70), 1.0));
  const QPointF vanishing(256, kHorizonY);
  for (int i = -12; i <= 12; ++i) {
    // 25 rays from the vanishing point, their far ends 90 pixels apart.
    p.drawLine(vanishing, QPointF(256 + i * 90.0, panel.bottom() + 200));
  }
  // Cross lines lie 180 / depth below the horizon, depth growing by 1.45 a step: y 352, 296.1,
  // 257.6 and so on, ten lines crowding toward the horizon.
  for (double depth = 1.0; depth < 40.0; depth *= 1.45) {
    const double y = kHorizonY + 180.0 / depth;
    p.drawLine(QPointF(floor.left(), y), QPointF(floor.right(), y));
  }
  p.restore();
}

void DrawWordmark(QPainter& p) {
  QFont font("DejaVu Sans");
  font.setBold(true);
  font.setPixelSize(30);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
  QPainterPath text;
  text.addText(QPointF(0, 0), font, "ZENITHOR");
  const QRectF box = text.boundingRect();
  // Centres the text's bounding box on (399, 96), right of the picture's middle, above the glow
  // centred at x 392.
  text.translate(399 - box.center().x(), 96 - box.center().y());

  QLinearGradient fill(0, 78, 0, 114);
  fill.setColorAt(0.0, QColor(255, 255, 255));
  fill.setColorAt(1.0, QColor(170, 205, 255));
  // The outline is stroked first and the fill laid over it, so only the outer half of the 3-pixel
  // pen shows around the letters.
  p.setPen(QPen(QColor(10, 14, 40, 160), 3.0));
  p.drawPath(text);
  p.fillPath(text, fill);
}

}  // namespace

QPainterPath PanelPath() {
  QPainterPath path;
  path.addRoundedRect(QRectF(4, 36, 504, 312), 30, 30);
  return path;
}

void DrawBackdrop(QImage& picture) {
  picture.fill(kOutside);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath panel = PanelPath();
  // The save and restore bound the clip, so the border drawn afterwards is unclipped and straddles
  // the panel's edge at its full width.
  p.save();
  p.setClipPath(panel);
  DrawSky(p, panel.boundingRect());
  DrawFloor(p, panel.boundingRect());
  DrawWordmark(p);
  p.restore();
  p.setPen(QPen(QColor(150, 180, 255, 110), 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(panel);
}

}  // namespace about_art
