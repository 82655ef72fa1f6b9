#pragma once
// MBS_CoreImageUtils: the image module. Plain, stateless functions between the GUI
// framework's pictures and the filter engine's images, called on the main thread.
//
// Every picture made here has depth 32. A filter function returns the very image it was
// given when its setting is neutral (making no filter or transform object), a new image
// otherwise, and nil after a failure, which it reports in a message box first.

#include <cstdint>

#include "platform/coreimage/ciimage.h"
#include "platform/gui/picture.h"

namespace MBS_CoreImageUtils {

using coreimage::CIImageRef;
using gui::PictureRef;

// The module's one conversion of a real number of pixels to a whole one: the nearest
// whole number, halves upward (toward +infinity): 1.5 -> 2, -0.5 -> 0. Padding and
// cropping both use it, so an odd margin puts its extra pixel on the left or top in both
// and a crop finds the picture where padding put it.
int32_t conv(double value);

// A new picture of targetWidth x targetHeight with `picture` centred in it and the margin
// filled by repeating the picture's outermost columns and rows outward, each corner with
// the colour of the picture's nearest corner pixel. Drawing primitives only: one copy,
// four stretched one-pixel strips, four fills after four single-pixel reads, drawn band
// by band of rows on the render threads. With an odd margin the extra column (row) is on
// the left (top). A target smaller than the picture in a direction crops the picture's
// centre there. Throws coreimage::Error for a nil
// picture or a target below 1 x 1.
PictureRef PadImage(const PictureRef& picture, int32_t targetWidth, int32_t targetHeight);

// PadImage drawn into `target` instead of a new picture, at the target's size: its older
// pixels are all replaced, so a caller padding picture after picture of one size keeps
// one picture's memory. The target's pixels must not be shared (see QImage::isDetached),
// or drawing copies them first. Throws coreimage::Error as PadImage, and for a nil target.
void PadImageInto(const PictureRef& picture, const PictureRef& target);

// A new image of `picture`, fully opaque: a caller's mask is painted black over (0, 0,
// width, height) first and comes back painted; without one, the image is opaque as a
// mask painted black all over would make it. Throws coreimage::Error for a nil picture.
CIImageRef PictureToCIImage(const PictureRef& picture, const PictureRef& mask = nullptr);

// A new picture of width x height cut from the centre of the image's rendering (at
// conv((rendering - size) / 2)); when width or height is below 1, the whole rendering.
// Only the kept rectangle is computed. Throws coreimage::Error for a nil image or a
// rendering too large to allocate.
PictureRef CIImageToPicture(const CIImageRef& image, int32_t width, int32_t height);

// Gaussian blur with `radius` (standard deviation in pixels); the input itself at 0.
// On failure: "CoreImage Gaussian Blur failed. Requires OS X 10.4." and nil.
CIImageRef GaussianBlur(const CIImageRef& image, double radius);

// Saturation in percent (100 unchanged, 0 grey, 200 twice as colourful), passed to the
// filter times 0.01; the input itself at 100. On failure: "CoreImage Saturation failed."
// and nil.
CIImageRef Saturation(const CIImageRef& image, double saturation);

// Bloom with `intensity` (unscaled) and `radius` (pixels); the input itself when the
// radius or the intensity is 0 (the radius is tested first). On failure: "CoreImage Bloom
// failed." and nil.
CIImageRef Bloom(const CIImageRef& image, double intensity, double radius);

// The image turned by `angle` degrees about the origin, counter-clockwise on screen (180:
// upside down and mirrored, its extent mirrored through the origin); the input itself at
// 0. Catches nothing: a failure (for one, a nil image at another angle) is thrown.
CIImageRef Rotate(const CIImageRef& image, double angle);

}  // namespace MBS_CoreImageUtils
