// zen_about_art PICTURE.png MASK.png [ICON.png]
// Draws the about box's picture (512 x 352, opaque) and its mask (black keeps, white
// cuts; pure black and white, so a window shape and a drawn mask agree pixel for pixel),
// and optionally the program's icon.

#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <vector>

#include "tools/about-art/art.h"

namespace {

QImage DrawMask(const QImage& cubeCoverage) {
  QImage mask(about_art::kWidth, about_art::kHeight, QImage::Format_RGB32);
  mask.fill(Qt::white);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(about_art::PanelPath(), Qt::black);
  }
  for (int y = 0; y < mask.height(); ++y) {
    const uchar* cover = cubeCoverage.constScanLine(y);
    auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
    for (int x = 0; x < mask.width(); ++x) {
      if (cover[x] >= 128) line[x] = qRgb(0, 0, 0);
    }
  }
  return mask;
}

}  // namespace

// The program's icon: the cube alone, its coverage as transparency, centred in a square.
QImage DrawIcon(const QImage& picture, const QImage& coverage) {
  constexpr int kIconSize = 256;
  QImage cube(picture.size(), QImage::Format_ARGB32);
  QRect box;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const int alpha = coverage.constScanLine(y)[x];
      const QRgb p = picture.pixel(x, y);
      cube.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), alpha));
      if (alpha > 0) box |= QRect(x, y, 1, 1);
    }
  }
  const int side = std::max(box.width(), box.height());
  QImage square(side, side, QImage::Format_ARGB32);
  square.fill(Qt::transparent);
  QPainter p(&square);
  p.drawImage(QPoint((side - box.width()) / 2, (side - box.height()) / 2), cube, box);
  p.end();
  return square.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s PICTURE.png MASK.png [ICON.png]\n", argv[0]);
    return 2;
  }
  // Text needs a GUI application; no display is needed to draw into images.
  std::vector<char*> qtArgs = {argv[0], const_cast<char*>("-platform"),
                               const_cast<char*>("offscreen")};
  int qtArgc = int(qtArgs.size());
  QGuiApplication app(qtArgc, qtArgs.data());

  QImage picture(about_art::kWidth, about_art::kHeight, QImage::Format_RGB32);
  about_art::DrawBackdrop(picture);
  const QImage coverage = about_art::DrawCube(picture);
  const QImage mask = DrawMask(coverage);

  if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ||
      !mask.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "could not write %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  if (argc == 4 && !DrawIcon(picture, coverage).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "could not write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
