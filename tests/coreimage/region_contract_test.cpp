// The region contract: a node reads its input only over the region its RegionOfInterest
// declares. In builds with assertions (the sanitizer build among them, where every test
// of the engine runs with the check on), a node that reads past its declaration stops
// the program, by whichever way it reads and whatever kind its input is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/coreimage/cifilters.h"
#include "platform/coreimage/upstream.h"
#include "tests/support/coded_pictures.h"

namespace coreimage::testing {
namespace {

// The ways a node reads its input.
enum class Read {
  kFetch,        // one InputPixels over the declared region, the needed part fetched
  kInputPixels,  // one InputPixels over the needed region
  kRender,       // Upstream::RenderInto a buffer of the node's own
  kStrips,       // Upstream::RenderStrips, each strip copied into a buffer of the node's own
};

// A test node whose pixel (x, y) is the mean of its input's pixels (x, y) and (x + 1, y).
// It reads one column right of its output and declares `declaredMargin` of them.
class PairMeanImage final : public CIImageMBS {
 public:
  PairMeanImage(CIImageRef input, int declaredMargin, Read read)
      : CIImageMBS(input->Extent()),
        input_(std::move(input)),
        declaredMargin_(declaredMargin),
        read_(read) {}

  Rect RegionOfInterest(const Rect& area) const override {
    return {area.x, area.y, area.width + declaredMargin_, area.height};
  }
  bool IsLocal() const override { return false; }

 protected:
  void RenderInto(const PixelView& out) const override {
    const Rect& area = out.Area();
    const Rect needed{area.x, area.y, area.width + 1, area.height};
    const Upstream upstream(*this, *input_, area);
    std::optional<InputPixels> pixels;
    std::optional<ScratchPixels> holder;
    std::optional<PixelBuffer> own;
    PixelView in;
    switch (read_) {
      case Read::kFetch:
        in = pixels.emplace(upstream, upstream.Region()).Fetch(needed, holder);
        break;
      case Read::kInputPixels:
        in = pixels.emplace(upstream, needed).Fetch(needed, holder);
        break;
      case Read::kRender:
        own.emplace(needed);
        in = own->View();
        upstream.RenderInto(in);
        break;
      case Read::kStrips:
        own.emplace(needed);
        in = own->View();
        upstream.RenderStrips(needed, [&](const PixelView& strip) {
          const Rect& rows = strip.Area();
          for (int y = rows.y; y < rows.Bottom(); ++y) {
            std::copy(strip.Row(y), strip.Row(y) + rows.width, &in.At(rows.x, y));
          }
        });
        break;
    }
    for (int y = area.y; y < area.Bottom(); ++y) {
      for (int x = area.x; x < area.Right(); ++x) {
        out.At(x, y) = 0.5f * (in.At(x, y) + in.At(x + 1, y));
      }
    }
  }

 private:
  CIImageRef input_;
  int declaredMargin_;
  Read read_;
};

struct Input {
  const char* name;
  CIImageRef image;
};

// A picture's image, whose pixels are computed as asked, and a blur of radius 0 of it
// (the same pixels), whose region is rendered whole first.
std::vector<Input> Inputs() {
  const auto picture = OpaqueImage(CoordinatePicture(40, 30));
  CIFilterGaussianBlurMBS blur;
  blur.inputImage = picture;
  blur.inputRadius = 0;
  return {{"picture", picture}, {"non-local", blur.outputImage()}};
}

constexpr Read kReads[] = {Read::kFetch, Read::kInputPixels, Read::kRender, Read::kStrips};
const char* NameOf(Read read) {
  switch (read) {
    case Read::kFetch:
      return "fetch";
    case Read::kInputPixels:
      return "input pixels";
    case Read::kRender:
      return "render";
    case Read::kStrips:
      return "strips";
  }
  return "";
}
constexpr int (*kChannels[])(QRgb) = {qRed, qGreen, qBlue};

TEST(RegionContract, ANodeReadingWhatItDeclaresRendersItsPixels) {
  const auto coordinates = CoordinatePicture(40, 30);
  for (const auto& input : Inputs()) {
    for (const Read read : kReads) {
      const Rect area{3, 2, 30, 25};
      const auto picture = PairMeanImage(input.image, 1, read).RenderPicture(area);
      int worst = 0;
      for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
          const QRgb left = PixelOf(*coordinates, area.x + x, area.y + y);
          const QRgb right = PixelOf(*coordinates, area.x + x + 1, area.y + y);
          const QRgb got = PixelOf(*picture, x, y);
          for (const auto channel : kChannels) {
            const double mean =
                (ReferenceDecode(channel(left)) + ReferenceDecode(channel(right))) / 2;
            worst = std::max(worst, std::abs(channel(got) - ReferenceEncode(mean)));
          }
        }
      }
      EXPECT_LE(worst, 1) << input.name << ", read by " << NameOf(read);
    }
  }
}

TEST(RegionContractDeathTest, ANodeReadingPastWhatItDeclaresStops) {
#ifdef NDEBUG
  GTEST_SKIP() << "the region check is compiled only in builds with assertions";
#else
  // The render pool's threads run while the node reads; the child starts afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& input : Inputs()) {
    for (const Read read : kReads) {
      const PairMeanImage tooNarrow(input.image, 0, read);
      EXPECT_DEATH(tooNarrow.RenderPicture({3, 2, 30, 25}),
                   "a node reads its input outside the region it declared")
          << input.name << ", read by " << NameOf(read);
    }
  }
#endif
}

}  // namespace
}  // namespace coreimage::testing
