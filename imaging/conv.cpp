/*
 * Rounds a double to the nearest int32, with halves going upward: 2.5 gives 3 and -2.5 gives -2.
 */
#include <cmath>

#include "imaging/mbs_coreimageutils.h"

namespace MBS_CoreImageUtils {

int32_t conv(double value) { return static_cast<int32_t>(std::floor(value + 0.5)); }

}  // namespace MBS_CoreImageUtils
