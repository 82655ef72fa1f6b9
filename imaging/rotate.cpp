// Rotate: a turn about the origin through an affine transform; no handler of its own.

#include "imaging/mbs_coreimageutils.h"
#include "platform/coreimage/affinetransform.h"
#include "platform/coreimage/error.h"

namespace MBS_CoreImageUtils {

CIImageRef Rotate(const CIImageRef& image, double angle) {
  if (angle == 0) return image;
  coreimage::NSAffineTransformMBS transform;
  transform.rotateByDegrees(angle);
  if (!image) throw coreimage::Error("Rotate", "no image");
  return image->ImageByApplyingTransform(transform);
}

}  // namespace MBS_CoreImageUtils
