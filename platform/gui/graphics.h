#pragma once
// A drawing surface: on a picture, on a widget during its paint, or on a window.
// Coordinates are pixels, (0, 0) top left. A rectangle of zero (or negative) width or
// height draws nothing. Pen sizes and the fore colour hold for the drawing that follows.

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <functional>

namespace gui {

class Picture;

class Graphics {
 public:
  // Draws on a picture; a painter is opened for each call, so pixel reads between
  // calls see everything drawn so far.
  explicit Graphics(Picture& picture);
  // Draws on a picture and runs `drawn` after each call (a window shows its overlay so).
  Graphics(Picture& picture, std::function<void()> drawn);
  // Draws through a painter that is already active (a paint event), size in pixels.
  Graphics(QPainter& painter, int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The active painter of a paint event; null for a surface on a picture.
  QPainter* Painter() const { return painter_; }

  QColor ForeColor = Qt::black;
  int PenWidth = 1;
  int PenHeight = 1;
  // Smooth (area-averaged / bilinear) scaling for stretched pictures; off gives exact
  // pixel replication, which edge padding relies on.
  bool SmoothScaling = false;

  // The whole picture at its own size, top-left corner at (x, y).
  void DrawPicture(const Picture& picture, int x, int y);
  // Source rectangle (sx, sy, sw, sh) scaled into destination (x, y, w, h).
  void DrawPicture(const Picture& picture, int x, int y, int w, int h, int sx, int sy, int sw,
                   int sh);
  void FillRect(int x, int y, int w, int h);
  // A line from (x1, y1) to (x2, y2), both ends included, with the current pen.
  void DrawLine(int x1, int y1, int x2, int y2);
  // The outline of (x, y, w, h), drawn inside the rectangle with the current pen.
  void DrawRect(int x, int y, int w, int h);

 private:
  template <typename Draw>
  void Paint(Draw&& draw);

  QPaintDevice* device_ = nullptr;  // set when drawing on a picture
  QPainter* painter_ = nullptr;     // set when drawing during a paint event
  std::function<void()> drawn_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gui
