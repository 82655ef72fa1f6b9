#pragma once
// Shared geometry of the about picture: its size, the panel that carries the text and
// the cube that stands out of the panel's top edge. The mask keeps the panel and the
// cube; everything else is cut.

#include <QImage>
#include <QPainterPath>
#include <QRectF>

namespace about_art {

constexpr int kWidth = 512;
constexpr int kHeight = 352;

// The horizon of the backdrop: sky above, a dark floor below (the text stands there).
constexpr double kHorizonY = 172.0;

// The rounded panel: inside it lie both labels (306..492 across, 176..332 down).
QPainterPath PanelPath();

// Night sky above the horizon, a dark floor with a perspective grid below, and the
// product's wordmark. Opaque; drawn into the whole image.
void DrawBackdrop(QImage& picture);

// Ray-casts a cube whose faces show the sky it would map, 4 x 4 samples per pixel.
// Writes the shaded cube over `picture` and returns its coverage (0..1 per pixel,
// Format_Grayscale8) so the mask can keep it.
QImage DrawCube(QImage& picture);

}  // namespace about_art
