// Rendering to pictures: the engine's floats clamped and encoded to 8-bit sRGB.

#include <algorithm>
#include <optional>
#include <string>

#include "platform/coreimage/buffers.h"
#include "platform/coreimage/ciimage.h"
#include "platform/coreimage/error.h"
#include "platform/coreimage/scheduler.h"
#include "platform/coreimage/srgb.h"
#include "platform/coreimage/upstream.h"

namespace coreimage {

namespace {

// One pixel to the picture's premultiplied ARGB. Alpha is clamped to [0, 1] and each
// colour to [0, alpha]: glow added past white saturates there.
QRgb EncodePixel(const SRGB& srgb, Vec4 p) {
  const float alpha = std::clamp(p[3], 0.0f, 1.0f);
  // A NaN or non-positive alpha gives a fully clear pixel: std::clamp passes NaN through, and the
  // test below fails for it.
  if (!(alpha > 0.0f)) return 0;
  // Rounds to the nearest level; for example, alpha 0.5 gives 128.
  const int a = static_cast<int>(alpha * 255.0f + 0.5f);
  // Encode clamps to [0, 1], so colour above alpha saturates; for example, colour 0.8 at alpha 0.5
  // unpremultiplies to 1.6 and encodes as 255.
  const float unpremultiply = alpha == 1.0f ? 1.0f : 1.0f / alpha;
  const QRgb straight = qRgba(srgb.Encode(p[0] * unpremultiply), srgb.Encode(p[1] * unpremultiply),
                              srgb.Encode(p[2] * unpremultiply), a);
  // Opaque pixels skip premultiplying.
  return a == 255 ? straight : qPremultiply(straight);
}

}  // namespace

// By default there is no exact 8-bit path, so RenderPicture takes the float path.
bool CIImageMBS::CopyInto(const Rect&, uchar*, qsizetype) const { return false; }

void CIImageMBS::RenderStrips(const std::vector<StripPass>& passes) const {
  if (IsLocal()) {
    for (const StripPass& pass : passes) {
      if (pass.before) pass.before();
      ParallelStrips(pass.area, [&](const Rect& strip) {
        // The strip is rendered into the thread's scratch, so a local image never holds the whole
        // pass area.
        const ScratchPixels pixels(static_cast<std::size_t>(strip.Area()));
        const PixelView view = pixels.View(strip);
        RenderInto(view);
        pass.sink(view);
      });
    }
    return;
  }
  // A non-local image renders the passes' combined area once, and every pass reads from that.
  const Rect all = AreaOf(passes);
  std::optional<PixelBuffer> whole;
  if (!all.IsEmpty()) {
    RenderInto(whole.emplace(all).View());
  }
  // A strip is its taker's to change: with more than one pass each gets a copy.
  const bool copies = passes.size() > 1;
  for (const StripPass& pass : passes) {
    if (pass.before) pass.before();
    // The pass's before hook has already run, even when its area is empty.
    if (pass.area.IsEmpty()) continue;
    const PixelView view = whole->View();
    if (!copies) {
      const Rect& area = pass.area;
      // With a single pass, the sinks change views straight into the whole buffer; no copy is
      // needed because no later pass reads it.
      ParallelFor(area.height, area.width, [&](int begin, int end) {
        pass.sink(view.Sub({area.x, area.y + begin, area.width, end - begin}));
      });
      continue;
    }
    ParallelStrips(pass.area, [&](const Rect& strip) {
      const ScratchPixels pixels(static_cast<std::size_t>(strip.Area()));
      const PixelView copy = pixels.View(strip);
      for (int y = strip.y; y < strip.Bottom(); ++y) {
        std::copy(&view.At(strip.x, y), &view.At(strip.x, y) + strip.width, copy.Row(y));
      }
      pass.sink(copy);
    });
  }
}

gui::PictureRef CIImageMBS::RenderPicture() const { return RenderPicture(Extent()); }

gui::PictureRef CIImageMBS::RenderPicture(const Rect& area) const {
  // The edges are summed in 64 bits so the check itself cannot overflow.
  CheckExtent("render", area.x, area.y, int64_t{area.x} + area.width,
              int64_t{area.y} + area.height);
  if (area.Area() > kMaxBufferPixels) {
    throw Error("render", "a picture of " + std::to_string(area.width) + " x " +
                              std::to_string(area.height) + " pixels is too large");
  }
  // Negative sizes become an empty picture, which is returned before any render.
  auto picture = gui::NewPicture(std::max(area.width, 0), std::max(area.height, 0));
  if (area.IsEmpty()) return picture;
  QImage& image = picture->Image();
  if (image.isNull()) throw Error("render", "out of memory for the picture");
  uchar* bits = image.bits();  // taken here, once: workers must not detach the image
  const qsizetype bytesPerLine = image.bytesPerLine();
  if (CopyInto(area, bits, bytesPerLine)) return picture;

  const SRGB& srgb = SRGB::Tables();
  Upstream(*this, area).RenderStrips(area, [&](const PixelView& strip) {
    const Rect& rows = strip.Area();
    for (int y = rows.y; y < rows.Bottom(); ++y) {
      const Vec4* from = strip.Row(y);
      // Picture rows count from area.y; each strip spans whole rows starting at area.x, so from[x]
      // lines up with to[x].
      auto* to = reinterpret_cast<QRgb*>(bits + (y - area.y) * bytesPerLine);
      for (int x = 0; x < area.width; ++x) to[x] = EncodePixel(srgb, from[x]);
    }
  });
  return picture;
}

}  // namespace coreimage
