// The one way a node reads its input (see upstream.h), and the two shapes of read built
// on it.

#include "platform/coreimage/upstream.h"

#include <cassert>

#include "platform/coreimage/scheduler.h"

namespace coreimage {

void Upstream::RenderInto(const PixelView& into) const {
  assert(region_.Contains(into.Area()) && "a node reads its input outside the region it declared");
  input_->RenderInto(into);
}

void Upstream::RenderStrips(const std::vector<StripPass>& passes) const {
  for (const StripPass& pass : passes) {
    assert(region_.Contains(pass.area) && "a node reads its input outside the region it declared");
    CheckPixelCount(pass.area.Area());
  }
  input_->RenderStrips(passes);
}

// Starts from a default Rect and unites each pass's area with it; with no passes the default Rect
// is returned.
Rect AreaOf(const std::vector<StripPass>& passes) {
  Rect all;
  for (const StripPass& pass : passes) all = all.United(pass.area);
  return all;
}

void RenderPointwise(const Upstream& input, const PixelView& out,
                     const std::function<void(const PixelView& strip)>& work) {
  const Rect& area = out.Area();
  // A non-local input is rendered over all of `out` once, before the split, so each strip's work
  // finds its pixels already there. A local input renders each strip itself inside its piece.
  const bool local = input.Input().IsLocal();
  if (!local) input.RenderInto(out);
  ParallelFor(area.height, area.width, [&](int begin, int end) {
    const PixelView strip = out.Sub({area.x, area.y + begin, area.width, end - begin});
    if (local) input.RenderInto(strip);
    work(strip);
  });
}

InputPixels::InputPixels(const Upstream& input, const Rect& region)
    : input_(input), region_(region) {
  assert(input.Region().Contains(region) &&
         "a node reads its input outside the region it declared");
  // For a local input nothing is rendered up front: Fetch renders each asked area into the
  // caller's holder, which must outlive the returned view.
  if (input.Input().IsLocal()) return;
  whole_.emplace(region);
  input.RenderInto(whole_->View());
}

PixelView InputPixels::Fetch(const Rect& area, std::optional<ScratchPixels>& holder) const {
  assert(region_.Contains(area) && "a node reads its input outside the region it declared");
  // This view points into this object's buffer, so it lives as long as this InputPixels.
  if (whole_) return whole_->View().Sub(area);
  holder.emplace(static_cast<std::size_t>(area.Area()));
  const PixelView view = holder->View(area);
  input_.RenderInto(view);
  return view;
}

}  // namespace coreimage
