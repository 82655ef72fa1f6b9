// Region-driven rendering: a rectangle renders to exactly the pixels of the whole render
// cut at that rectangle, whatever the rectangle, the chain or the number of threads, and
// reads only the input that rectangle needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/coreimage/affinetransform.h"
#include "platform/coreimage/cifilters.h"
#include "platform/coreimage/renderthreads.h"
#include "platform/coreimage/seams.h"
#include "platform/coreimage/upstream.h"
#include "tests/support/coded_pictures.h"

namespace coreimage::testing {
namespace {

gui::PictureRef NoisePicture(int width, int height) {
  uint32_t seed = 99;
  return MakePicture(width, height, [&](int, int) {
    seed = seed * 1664525u + 1013904223u;
    return qRgb(seed >> 24, (seed >> 16) & 255, (seed >> 8) & 255);
  });
}

// The face chain: blur, saturation, bloom (on a coarse grid), then a turn.
CIImageRef Chain(const CIImageRef& image, double blurRadius, double bloomRadius, double degrees) {
  CIFilterGaussianBlurMBS blur;
  blur.inputImage = image;
  blur.inputRadius = blurRadius;
  CIFilterColorControlsMBS colour;
  colour.inputImage = blur.outputImage();
  colour.inputSaturation = 1.6;
  CIFilterBloomMBS bloom;
  bloom.inputImage = colour.outputImage();
  bloom.inputIntensity = 0.7;
  bloom.inputRadius = bloomRadius;
  NSAffineTransformMBS turn;
  turn.rotateByDegrees(degrees);
  return bloom.outputImage()->ImageByApplyingTransform(turn);
}

// `whole` (a render of `extent`) cut at `area`, clear where `area` leaves it.
QImage CutOut(const gui::Picture& whole, const Rect& extent, const Rect& area) {
  QImage cut(area.width, area.height, QImage::Format_ARGB32_Premultiplied);
  cut.fill(Qt::transparent);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const int wx = area.x + x - extent.x, wy = area.y + y - extent.y;
      if (wx >= 0 && wy >= 0 && wx < extent.width && wy < extent.height) {
        reinterpret_cast<QRgb*>(cut.scanLine(y))[x] = StoredPixelOf(whole, wx, wy);
      }
    }
  }
  return cut;
}

TEST(RegionRender, EqualsTheCutOutOfTheWholeRender) {
  const auto image = OpaqueImage(NoisePicture(64, 48));
  for (const double degrees : {180.0, 90.0, 30.0}) {
    for (const double blurRadius : {1.5, 9.0}) {
      const auto chain = Chain(image, blurRadius, 8.5, degrees);
      const Rect& e = chain->Extent();
      const auto whole = chain->RenderPicture();
      const std::vector<Rect> areas = {{e.x + 30, e.y + 25, 17, 11},  // inside
                                       {e.x - 5, e.y + 10, 20, 9},    // across the left edge
                                       {e.Right() - 3, e.Bottom() - 2, 8, 6},  // across a corner
                                       {e.x + 1, e.y + 40, 1, 1},              // one pixel
                                       {e.Right() + 10, e.y, 5, 5},            // outside: clear
                                       e};
      for (const Rect& area : areas) {
        EXPECT_EQ(chain->RenderPicture(area)->Image(), CutOut(*whole, e, area))
            << degrees << " degrees, blur " << blurRadius << ", area " << area.x << "," << area.y
            << " " << area.width << "x" << area.height;
      }
    }
  }
}

// Its input rendered whole into the asked rectangle at once: a render of it takes the
// input's whole-rectangle path where a render of the input itself takes its strips.
class WholeImage final : public CIImageMBS {
 public:
  explicit WholeImage(CIImageRef input) : CIImageMBS(input->Extent()), input_(std::move(input)) {}
  Rect RegionOfInterest(const Rect& area) const override { return area; }
  bool IsLocal() const override { return false; }

 protected:
  void RenderInto(const PixelView& out) const override {
    Upstream(*this, *input_, out.Area()).RenderInto(out);
  }

 private:
  CIImageRef input_;
};

TEST(RegionRender, StripByStripEqualsTheWholeRectangleAtOnce) {
  const auto picture = OpaqueImage(NoisePicture(90, 70));
  const auto bloomed = [](const CIImageRef& image, double radius) {
    CIFilterBloomMBS bloom;
    bloom.inputImage = image;
    bloom.inputIntensity = 0.8;
    bloom.inputRadius = radius;
    return bloom.outputImage();
  };
  const auto mirrored = [](const CIImageRef& image) {
    NSAffineTransformMBS mirror;
    mirror.m11 = -1;
    return image->ImageByApplyingTransform(mirror);
  };
  struct Case {
    const char* what;
    CIImageRef image;
  };
  const Case cases[] = {
      {"exact blur and bloom, half turn", Chain(picture, 1.5, 2.5, 180.0)},
      {"coarse blur and bloom, half turn", Chain(picture, 9.0, 8.5, 180.0)},
      {"coarse blur, exact bloom, quarter turn", Chain(picture, 9.0, 2.5, 90.0)},
      {"exact blur, coarse bloom, oblique turn", Chain(picture, 1.5, 8.5, 30.0)},
      {"coarse bloom of a picture", bloomed(picture, 8.5)},
      {"exact bloom of a picture, mirrored", mirrored(bloomed(picture, 2.5))},
      {"coarse bloom of a half-turned bloom", bloomed(Chain(picture, 9.0, 8.5, 180.0), 12.0)},
  };
  for (const Case& c : cases) {
    const Rect& e = c.image->Extent();
    const WholeImage whole(c.image);
    for (const Rect& area : {e, Rect{e.x + 7, e.y + 30, 61, 3}, Rect{e.x - 9, e.y - 4, 40, 33},
                             Rect{e.Right() + 2, e.y, 6, 6}}) {
      EXPECT_EQ(c.image->RenderPicture(area)->Image(), whole.RenderPicture(area)->Image())
          << c.what << ", area " << area.x << "," << area.y << " " << area.width << "x"
          << area.height;
    }
  }
}

// Its input rendered once, whole, and kept: a local image of the same pixels.
class KeptImage final : public CIImageMBS {
 public:
  explicit KeptImage(const CIImageRef& input)
      : CIImageMBS(input->Extent()), pixels_(input->Extent()) {
    Upstream(*input, Extent()).RenderInto(pixels_.View());
  }
  Rect RegionOfInterest(const Rect&) const override { return {}; }
  bool IsLocal() const override { return true; }

 protected:
  void RenderInto(const PixelView& out) const override {
    const Rect inside = out.Area().Intersected(Extent());
    out.ClearOutside(inside);
    for (int y = inside.y; y < inside.Bottom(); ++y) {
      const Vec4* from = &pixels_.View().At(inside.x, y);
      std::copy(from, from + inside.width, &out.At(inside.x, y));
    }
  }

 private:
  PixelBuffer pixels_;
};

// A bloom reads its input twice (for its blur, then for the sum). Whatever the input's
// nodes do to the strips of the first read, the second sees the input as it is.
TEST(RegionRender, ASecondReadOfAnInputSeesItUnchanged) {
  const auto picture = OpaqueImage(NoisePicture(90, 70));
  for (const double degrees : {90.0, 180.0, 30.0}) {
    CIFilterColorControlsMBS colour;
    colour.inputImage = Chain(picture, 1.5, 2.5, degrees);
    colour.inputSaturation = 1.4;
    const CIImageRef input = colour.outputImage();
    CIFilterBloomMBS bloom, reference;
    bloom.inputImage = input;
    reference.inputImage = std::make_shared<const KeptImage>(input);
    for (CIFilterBloomMBS* b : {&bloom, &reference}) {
      b->inputIntensity = 0.8;
      b->inputRadius = 8.5;
    }
    EXPECT_EQ(bloom.outputImage()->RenderPicture()->Image(),
              reference.outputImage()->RenderPicture()->Image())
        << degrees << " degrees";
  }
}

TEST(RegionRender, GivesTheSamePixelsWithAnyNumberOfThreads) {
  const auto image = OpaqueImage(NoisePicture(300, 200));
  const auto chain = Chain(image, 12.0, 3.0, 180.0);
  const int machine = RenderThreads();
  SetRenderThreads(1);
  const QImage alone = chain->RenderPicture()->Image();
  for (int threads : {2, 3, 8}) {
    SetRenderThreads(threads);
    EXPECT_EQ(chain->RenderPicture()->Image(), alone) << threads << " threads";
  }
  SetRenderThreads(machine);
  EXPECT_EQ(chain->RenderPicture()->Image(), alone);
}

// A machine out of threads: the pool asks for 8 and the system refuses a start after
// `granted` of its workers. The pool keeps what it got (the calling thread at the least)
// and renders the same pixels; it neither aborts nor hangs.
TEST(RegionRender, APoolWhoseThreadsFailToStartWorksWithThoseItGot) {
  const auto image = OpaqueImage(NoisePicture(300, 200));
  const auto chain = Chain(image, 12.0, 3.0, 180.0);
  const int machine = RenderThreads();
  SetRenderThreads(1);
  const QImage alone = chain->RenderPicture()->Image();
  for (int granted : {0, 1, 3, 6}) {
    seams::FailThreadStartsAfter(granted);
    SetRenderThreads(8);
    seams::FailThreadStartsAfter(-1);
    EXPECT_EQ(RenderThreads(), granted + 1);
    EXPECT_EQ(chain->RenderPicture()->Image(), alone) << granted << " workers";
  }
  SetRenderThreads(machine);
  EXPECT_EQ(RenderThreads(), machine);
}

TEST(RegionRender, GivesTheSamePixelsInMemoryAnEarlierRenderLeft) {
  // Large renders reuse the buffers of earlier ones; whatever those left there must not
  // show. Another picture of the same size through the same chain fills the same buffers
  // with other values in between, and a smaller one fills only their start.
  const auto chain = Chain(OpaqueImage(NoisePicture(600, 400)), 12.0, 3.0, 180.0);
  const QImage before = chain->RenderPicture()->Image();
  const auto bright = [](int x, int y) { return qRgb(255, x & 255, y & 255); };
  for (const auto& [width, height] : {std::pair{600, 400}, {520, 330}}) {
    Chain(OpaqueImage(MakePicture(width, height, bright)), 12.0, 3.0, 180.0)->RenderPicture();
    EXPECT_EQ(chain->RenderPicture()->Image(), before) << "after " << width << "x" << height;
  }
}

TEST(RegionRender, ReadsOnlyTheInputTheRectangleNeeds) {
  const auto image = OpaqueImage(NoisePicture(1000, 800));
  const auto chain = Chain(image, 2.0, 10.0, 180.0);
  // A 20 x 10 rectangle at the centre needs the bloom's reach (a grid of every 2nd pixel,
  // about 4 x 10 + 12 pixels) and the blur's (8 pixels) around it on each side.
  const Rect& e = chain->Extent();
  const Rect centre{e.x + e.width / 2, e.y + e.height / 2, 20, 10};
  const int64_t before = seams::PicturePixelsRead();
  chain->RenderPicture(centre);
  const int64_t read = seams::PicturePixelsRead() - before;
  EXPECT_GT(read, 20 * 10);
  EXPECT_LE(read, (20 + 2 * 70) * (10 + 2 * 70));
}

}  // namespace
}  // namespace coreimage::testing
