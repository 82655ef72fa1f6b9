#pragma once
// Integer rectangles of image space: half-open, [x, x + width) x [y, y + height), y down.
// Pixel (i, j) covers [i, i + 1) x [j, j + 1); its centre is (i + 0.5, j + 0.5).

#include <algorithm>
#include <cstdint>

namespace coreimage {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  int64_t Area() const { return IsEmpty() ? 0 : int64_t{width} * height; }

  bool Contains(const Rect& r) const {
    return r.IsEmpty() || (r.x >= x && r.y >= y && r.Right() <= Right() && r.Bottom() <= Bottom());
  }
  // The rectangle grown by `dx` on the left and right and `dy` at the top and bottom.
  Rect Grown(int dx, int dy) const { return {x - dx, y - dy, width + 2 * dx, height + 2 * dy}; }
  Rect Grown(int d) const { return Grown(d, d); }
  // The common part; empty rectangles come back with zero width and height.
  Rect Intersected(const Rect& r) const {
    const int left = std::max(x, r.x), top = std::max(y, r.y);
    const int right = std::min(Right(), r.Right()), bottom = std::min(Bottom(), r.Bottom());
    if (right <= left || bottom <= top) return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
  }

  // The smallest rectangle holding both; an empty rectangle adds nothing.
  Rect United(const Rect& r) const {
    if (r.IsEmpty()) return *this;
    if (IsEmpty()) return r;
    const int left = std::min(x, r.x), top = std::min(y, r.y);
    return {left, top, std::max(Right(), r.Right()) - left, std::max(Bottom(), r.Bottom()) - top};
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace coreimage
