// The demo movie written at build time: six seconds, one sky face per sixth, in the
// order +Z (with the sun), -X, -Z, +X, +Y (sky), -Y (ground).

#include <gtest/gtest.h>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/frame_colours.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::PixelAt;

bool IsSky(QColor c) { return c.blue() > c.red() + 30 && c.blue() > c.green(); }
bool IsGround(QColor c) { return c.green() > c.red() + 20 && c.green() > c.blue() + 20; }

bool HasSun(const gui::Picture& p) {
  for (int y = 0; y < p.Height(); y += 2)
    for (int x = 0; x < p.Width(); x += 2) {
      const QColor c = PixelAt(p, x, y);
      if (c.red() > 245 && c.green() > 240 && c.blue() > 205) return true;
    }
  return false;
}

TEST(DemoMovieTest, EachSixthShowsItsFaceFromItsStart) {
  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(ZEN_DEMO_MOVIE));
  ASSERT_TRUE(movie) << ZEN_DEMO_MOVIE;
  const double d = movie->Duration();
  EXPECT_NEAR(d, 6.0, 1e-6);
  for (int slot = 0; slot < 6; ++slot) {
    movie->SetPosition(slot * d / 6);
    gui::PictureRef start = movie->Picture();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Width(), 512);
    EXPECT_EQ(start->Height(), 512);
    // Held for the whole sixth: the last frame of the sixth shows the same face.
    movie->SetPosition((slot + 1) * d / 6 - 0.05);
    gui::PictureRef end = movie->Picture();
    ASSERT_TRUE(end);
    for (int y = 16; y < 512; y += 96)
      for (int x = 16; x < 512; x += 96)
        EXPECT_LE(testsupport::ColourDistance(PixelAt(*start, x, y), PixelAt(*end, x, y)), 3);

    const QColor top = PixelAt(*start, 256, 8), centre = PixelAt(*start, 256, 256),
                 bottom = PixelAt(*start, 256, 503);
    EXPECT_EQ(HasSun(*start), slot == 0) << "slot " << slot;
    if (slot < 4) {
      EXPECT_TRUE(IsSky(top)) << "slot " << slot;
      EXPECT_TRUE(IsGround(bottom)) << "slot " << slot;
    } else {
      EXPECT_TRUE(slot == 4 ? IsSky(centre) : IsGround(centre)) << "slot " << slot;
    }
  }
}

}  // namespace
