#pragma once
// How a node reads its input: only through Upstream, over the region the node itself
// declared for the output it renders (its RegionOfInterest). Private to this folder.
//
// In builds with assertions (any build without NDEBUG, the sanitizer builds among them),
// a read outside the declared region stops the program, so a node whose
// RegionOfInterest leaves out pixels it reads fails its tests instead of reading pixels
// that, for another input, were never computed.

#include <functional>
#include <optional>

#include "platform/coreimage/buffers.h"
#include "platform/coreimage/ciimage.h"
#include "platform/coreimage/rect.h"

namespace coreimage {

// What one node may read of its input while it renders `area` of its output: the input's
// pixels over node.RegionOfInterest(area), asked for once here.
class Upstream {
 public:
  Upstream(const CIImageMBS& node, const CIImageMBS& input, const Rect& area)
      : input_(&input), region_(node.RegionOfInterest(area)) {}
  // A render's own read of `image` over `area`: the rendered rectangle is all it declares.
  Upstream(const CIImageMBS& image, const Rect& area) : input_(&image), region_(area) {}

  const CIImageMBS& Input() const { return *input_; }
  // The declared region.
  const Rect& Region() const { return region_; }
  // Writes the input's pixels over into.Area(), which lies inside the declared region.
  void RenderInto(const PixelView& into) const;
  // Hands the input's pixels over each pass's area, which lies inside the declared
  // region, to the pass's sink strip by strip (see CIImageMBS::RenderStrips).
  void RenderStrips(const std::vector<StripPass>& passes) const;
  void RenderStrips(const Rect& area, const StripSink& sink) const {
    RenderStrips({StripPass{area, sink, {}}});
  }

 private:
  const CIImageMBS* input_;
  Rect region_;
};

// The smallest rectangle holding every pass's area.
Rect AreaOf(const std::vector<StripPass>& passes);

// Runs `work` on row strips of `out`, each strip holding the input's pixels for the
// strip first: a local input renders strip by strip (one pass over cache-warm memory),
// any other renders `out` whole first. Pointwise nodes are written with it; their
// declared region is the output's own.
void RenderPointwise(const Upstream& input, const PixelView& out,
                     const std::function<void(const PixelView& strip)>& work);

// The pixels of an input over `region` (inside the declared one), for a node that reads
// them in pieces: a local input is rendered piece by piece as asked, any other once,
// whole, up front.
class InputPixels {
 public:
  InputPixels(const Upstream& input, const Rect& region);
  // `area` (inside the region); rendered into `holder` when it must be computed now.
  PixelView Fetch(const Rect& area, std::optional<ScratchPixels>& holder) const;

 private:
  Upstream input_;
  Rect region_;
  std::optional<PixelBuffer> whole_;
};

}  // namespace coreimage
