#pragma once
// The face pipeline's fixed rules: which face each movie slot fills, where each face sits
// in the cross picture, when each slot is sampled, and the base name of a movie file.

#include <QPoint>
#include <QString>
#include <array>

namespace facerules {

constexpr int kFaceCount = 6;

// Slot i (0..5) fills face FaceOrder(flip)[i]. Flipping swaps the X faces and the Y faces.
std::array<int, kFaceCount> FaceOrder(bool flip);

// Top-left corner of face `face` in a cross of 4 x 3 cells of w x h.
QPoint CrossLayout(int face, int w, int h);

// (v x 0.01 + i x D) / 6, each step rounded to a double, as the sample time of slot i.
double SampleTime(int offset, int slot, double duration);

// The file name without its last "." and what follows it; the whole name without a dot.
QString BaseName(const QString& fileName);

}  // namespace facerules
