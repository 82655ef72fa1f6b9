#include "mainwindow/facerules.h"

#include <QStringList>

namespace facerules {

std::array<int, kFaceCount> FaceOrder(bool flip) {
  if (flip) return {0, 3, 2, 1, 5, 4};
  return {0, 1, 2, 3, 4, 5};
}

QPoint CrossLayout(int face, int w, int h) {
  // Cells (column, row): the four side faces on the middle row, +Y above and -Y below +Z.
  static constexpr std::array<QPoint, kFaceCount> kCells = {
      QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(0, 1), QPoint(1, 0), QPoint(1, 2)};
  return QPoint(kCells.at(face).x() * w, kCells.at(face).y() * h);
}

double SampleTime(int offset, int slot, double duration) {
  const double shift = static_cast<double>(offset) * 0.01;
  const double start = static_cast<double>(slot) * duration;
  const double sum = shift + start;
  return sum / 6.0;
}

QString BaseName(const QString& fileName) {
  const QStringList fields = fileName.split('.');
  if (fields.size() < 2) return fileName;
  return fileName.left(fileName.size() - fields.last().size() - 1);
}

}  // namespace facerules
