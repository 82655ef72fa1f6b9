#pragma once
// NSAffineTransformMBS: an affine map of image space (y down), starting as the identity.
//   x' = m11 * x + m12 * y + tX
//   y' = m21 * x + m22 * y + tY

namespace coreimage {

class NSAffineTransformMBS {
 public:
  NSAffineTransformMBS();

  // Turns by `angle` degrees about the origin, counter-clockwise as seen on screen
  // (+90 takes the positive x axis to the negative y axis, which points up); the turn
  // applies before what the transform held. Multiples of 90 give exact 0 and +-1 entries.
  void rotateByDegrees(double angle);

  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, tX = 0, tY = 0;
};

}  // namespace coreimage
