#pragma once
// CIImageMBS: an image as a lazy recipe. An image is an immutable node of a graph (a
// picture, or a filter or transform over other images) with an extent: the rectangle of
// image space where it may be non-clear. The extent may lie anywhere, also at negative
// coordinates; outside it the image is clear (transparent black).
//
// Nothing is computed until a render. A render of a rectangle asks each node which
// rectangle of its input it needs for that output, and computes just that, upstream
// first. Pixels flow as linear-light, premultiplied float RGBA; pictures are sRGB and
// are converted only where they enter and leave.
//
// Images are shared by reference (CIImageRef); an absent image is an empty pointer.

#include <functional>
#include <memory>
#include <vector>

#include "platform/coreimage/rect.h"
#include "platform/gui/picture.h"

namespace coreimage {

class CIImageMBS;
class NSAffineTransformMBS;
class PixelView;
using CIImageRef = std::shared_ptr<const CIImageMBS>;
// Takes one strip of a render: a band of whole rows of the rectangle asked for. Called on
// any render thread, strips in any order; the strip's pixels are the taker's to change,
// and live only during the call.
using StripSink = std::function<void(const PixelView& strip)>;
// One pass of a strip render: `area` handed to `sink` strip by strip, once `before` (when
// set) has run on the asking thread.
struct StripPass {
  Rect area;
  StripSink sink;
  std::function<void()> before;
};

class CIImageMBS : public std::enable_shared_from_this<CIImageMBS> {
 public:
  virtual ~CIImageMBS() = default;
  CIImageMBS(const CIImageMBS&) = delete;
  CIImageMBS& operator=(const CIImageMBS&) = delete;

  // The rectangle where the image may be non-clear.
  const Rect& Extent() const { return extent_; }

  // A new image: this one under `transform` (see NSAffineTransformMBS).
  CIImageRef ImageByApplyingTransform(const NSAffineTransformMBS& transform) const;

  // A new picture of the whole extent, wherever it lies: its pixel (0, 0) is the extent's
  // top-left pixel. Values are clamped to the displayable range here. Throws Error when
  // the picture cannot be allocated.
  gui::PictureRef RenderPicture() const;
  // A new picture of `area` alone; the same pixels as RenderPicture() cut at `area`
  // (clear where `area` leaves the extent), computing only what `area` needs.
  gui::PictureRef RenderPicture(const Rect& area) const;

  // The engine's questions, answered by each kind of node.

  // The rectangle of input pixels this node needs to compute `area` of its output (an
  // empty rectangle for a node without input).
  virtual Rect RegionOfInterest(const Rect& area) const = 0;
  // True when rendering any rectangle costs only that rectangle's pixels (no margins
  // anywhere upstream), so the rectangle may be rendered piece by piece.
  virtual bool IsLocal() const = 0;

 protected:
  explicit CIImageMBS(const Rect& extent) : extent_(extent) {}

  // Writes every pixel of `out` (its area may reach past the extent: clear there). A node
  // reads its input only through Upstream, which holds it to its RegionOfInterest.
  virtual void RenderInto(const PixelView& out) const = 0;
  // Renders the passes' areas one pass after the other, each handed to its sink strip by
  // strip, each strip as RenderInto gives it. A local image renders each strip on its
  // own; any other renders the passes' areas whole and then hands out their strips,
  // unless its node makes its strips one by one in its last pass (overriding this), so
  // that no whole rendering is ever held. Work shared by the passes is done once.
  virtual void RenderStrips(const std::vector<StripPass>& passes) const;
  friend class Upstream;

  // Writes `area` of this image as 8-bit premultiplied ARGB rows (`bits`, `bytesPerLine`
  // apart) when it can do so exactly without the float path, and says whether it did.
  virtual bool CopyInto(const Rect& area, uchar* bits, qsizetype bytesPerLine) const;

 private:
  Rect extent_;
};

}  // namespace coreimage
