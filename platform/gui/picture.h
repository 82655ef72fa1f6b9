#pragma once
// Pictures of the GUI framework: 32-bit premultiplied RGBA bitmaps with a drawing
// surface (Graphics) and pixel access (RGBSurface). A new picture is fully transparent.

#include <QColor>
#include <QImage>
#include <memory>

namespace gui {

class Picture;
using PictureRef = std::shared_ptr<Picture>;  // absent (nil) is an empty pointer

// Pixel access to a picture. Colours are straight (not premultiplied) RGBA.
class RGBSurface {
 public:
  explicit RGBSurface(QImage& image) : image_(&image) {}
  QColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, const QColor& color);

 private:
  QImage* image_;
};

class Graphics;

class Picture {
 public:
  // depth is always 32; it is taken so calls read like the framework's.
  Picture(int width, int height, int depth = 32);
  // Adopts an image, converted to the picture format if needed.
  explicit Picture(QImage image);

  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  int Depth() const { return 32; }

  gui::Graphics Graphics();
  gui::RGBSurface RGBSurface() { return gui::RGBSurface(image_); }

  // QImage::Format_ARGB32_Premultiplied, Width x Height.
  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }

 private:
  QImage image_;
};

// Makes a new, fully transparent picture (the framework's "New Picture").
PictureRef NewPicture(int width, int height, int depth = 32);

}  // namespace gui
