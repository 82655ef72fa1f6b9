// The face pipeline on real movies: which slot fills which face and which way round, the
// sizes of the faces and the cross, the sample times, the filters' settings, and the
// runs that end early or fail.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "dialogs/dlgprogress.h"
#include "mainwindow/facerules.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"
#include "platform/movie/decode/movie.h"
#include "platform/movie/player/movie_player.h"
#include "tests/mainwindow/mainwindow_fixture.h"
#include "tests/support/movie_encoder.h"

namespace {

using namespace mwtest;

// Every pixel of `face` is within `tolerance` of expected(x, y) and opaque.
testing::AssertionResult FaceIs(const gui::PictureRef& face, int width, int height,
                                const std::function<QRgb(int, int)>& expected, int tolerance = 0) {
  if (!face) return testing::AssertionFailure() << "no picture";
  if (face->Width() != width || face->Height() != height) {
    return testing::AssertionFailure()
           << face->Width() << " x " << face->Height() << ", expected " << width << " x " << height;
  }
  const QImage image = Straight(*face);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb got = image.pixel(x, y);
      if (qAlpha(got) != 255 || ColourDistance(got, expected(x, y)) > tolerance) {
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << Hex(got).toStdString() << ", expected "
               << Hex(expected(x, y)).toStdString();
      }
    }
  }
  return testing::AssertionSuccess();
}

// The slot-coded movie: slot i fills face FaceOrder(i), turned by 180 degrees when
// flipped, and the cross holds each face at its cell with the other six cells clear.
class SlotFaces : public Pipeline, public testing::WithParamInterface<bool> {};

TEST_P(SlotFaces, EachSlotFillsItsFaceAndTheCrossCells) {
  const bool flip = GetParam();
  Load(SlotMovie());
  if (flip) Flip().SetValue(true);  // its handler runs the faces again, flipped

  constexpr int W = kSlotWidth, H = kSlotHeight;
  const std::array<int, 6> order =
      flip ? std::array<int, 6>{0, 3, 2, 1, 5, 4} : std::array<int, 6>{0, 1, 2, 3, 4, 5};
  for (int slot = 0; slot < 6; ++slot) {
    const int face = order[slot];
    EXPECT_TRUE(FaceIs(window->SkyImage[face], W, H,
                       [&](int x, int y) {
                         return flip ? SlotPixel(slot, W - 1 - x, H - 1 - y)
                                     : SlotPixel(slot, x, y);
                       }))
        << "face " << face << " from slot " << slot;
  }

  ASSERT_TRUE(window->CrossPreview);
  ASSERT_EQ(window->CrossPreview->Width(), 4 * W);
  ASSERT_EQ(window->CrossPreview->Height(), 3 * H);
  const QImage cross = Straight(*window->CrossPreview);
  // Face at each cell (column, row); -1 for the cells left clear.
  const int cells[3][4] = {{-1, 4, -1, -1}, {3, 0, 1, 2}, {-1, 5, -1, -1}};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int face = cells[row][column];
      const QImage cell = cross.copy(column * W, row * H, W, H);
      if (face < 0) {
        bool clear = true;
        for (int y = 0; y < H && clear; ++y)
          for (int x = 0; x < W && clear; ++x) clear = qAlpha(cell.pixel(x, y)) == 0;
        EXPECT_TRUE(clear) << "cell (" << column << ", " << row << ") is not clear";
      } else {
        EXPECT_EQ(cell, Straight(*window->SkyImage[face]))
            << "cell (" << column << ", " << row << ") should hold face " << face;
      }
    }
  }
  // Each face is a picture of its own: drawing on one leaves the cross as it was.
  const QImage crossBefore = window->CrossPreview->Image().copy();
  {
    gui::Graphics g = window->SkyImage[0]->Graphics();
    g.ForeColor = QColor(1, 2, 3);
    g.FillRect(0, 0, W, H);
  }
  EXPECT_EQ(window->CrossPreview->Image(), crossBefore);
  EXPECT_EQ(window->SkyImage[0]->Image().pixel(0, 0), qRgb(1, 2, 3));
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

INSTANTIATE_TEST_SUITE_P(Flip, SlotFaces, testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST(FaceRules, SampleTimesAreRoundedAtEveryStep) {
  // (v x 0.01 + i x D) / 6 with each product, the sum and the quotient rounded to a
  // double: an exact rule, so a rearranged formula (v / 600 + i x D / 6) shows.
  for (const double duration : {60.0, 1.0, 0.25, 7.3}) {
    for (const int offset : {-50, -17, 0, 1, 50}) {
      for (int slot = 0; slot < 6; ++slot) {
        volatile double shift = static_cast<double>(offset) * 0.01;
        volatile double start = static_cast<double>(slot) * duration;
        volatile double sum = shift + start;
        const double expected = sum / 6.0;
        EXPECT_EQ(facerules::SampleTime(offset, slot, duration), expected)
            << "D " << duration << ", offset " << offset << ", slot " << slot;
      }
    }
  }
  EXPECT_EQ(facerules::SampleTime(0, 5, 60.0), 50.0);
  EXPECT_LT(facerules::SampleTime(-50, 0, 60.0), 0.0);  // handed on, not clamped
}

// A 60-second movie, each frame a colour of its own: the face of slot i shows the frame
// at (v x 0.01 + i x 60) / 6 seconds, with the offset changed after loading (its handler
// runs the faces again). Times below 0 give the first frame.
struct OffsetCase {
  int offset;
  std::array<int, 6> frames;
};

class SampleTimes : public Pipeline, public testing::WithParamInterface<OffsetCase> {};

TEST_P(SampleTimes, EachFaceShowsTheFrameAtItsSampleTime) {
  const OffsetCase c = GetParam();
  Load(LongMovie());
  Slider("sampleOffset").SetValue(c.offset);
  for (int slot = 0; slot < 6; ++slot) {
    ASSERT_TRUE(window->SkyImage[slot]);
    const int frame = LongFrameOf(Straight(*window->SkyImage[slot]).pixel(16, 12));
    EXPECT_EQ(frame, c.frames[slot]) << "slot " << slot;
  }
  // The player was moved to each sample and stands at the last one.
  EXPECT_NEAR(Player().Position(), facerules::SampleTime(c.offset, 5, 60.0), 1e-6);
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SampleTimes,
                         testing::Values(OffsetCase{0, {0, 250, 500, 750, 1000, 1250}},
                                         // +1/12 s: 2.08 frames later.
                                         OffsetCase{50, {2, 252, 502, 752, 1002, 1252}},
                                         // -1/12 s: slot 0 before the start shows the first frame.
                                         OffsetCase{-50, {0, 247, 497, 747, 997, 1247}}),
                         [](const auto& info) {
                           return info.param.offset < 0   ? "Minus50"
                                  : info.param.offset > 0 ? "Plus50"
                                                          : "Zero";
                         });

TEST_F(Pipeline, SampleTimesPastTheEndOfAShortMovieGiveItsLastFrame) {
  // D = 0.25 s, 5 frames of 0.05 s: with +50 the samples lie at 0.083 .. 0.292 s, the
  // last two at or past the end.
  Slider("sampleOffset").SetValue(50);
  Load(ShortMovie());
  const std::array<int, 6> expected = {1, 2, 3, 4, 4, 4};
  for (int slot = 0; slot < 6; ++slot) {
    ASSERT_TRUE(window->SkyImage[slot]) << "slot " << slot;
    EXPECT_EQ(LongFrameOf(Straight(*window->SkyImage[slot]).pixel(16, 12)), expected[slot])
        << "slot " << slot;
  }
  EXPECT_TRUE(window->CrossPreview);
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

TEST_F(Pipeline, AnH264MovieGivesTheFramesAtTheSampleTimes) {
  // Keyframes every 10 s and B-frames: the samples lie on keyframes (0, 10, 20 s ...)
  // at offset 0 and between them at +50, where seeking must decode forward.
  for (const int offset : {0, 50}) {
    Slider("sampleOffset").SetValue(offset);
    if (offset == 0) Load(H264Movie());
    for (int slot = 0; slot < 6; ++slot) {
      const int frame = offset == 0 ? 250 * slot : 250 * slot + 2;
      EXPECT_TRUE(FaceIs(
          window->SkyImage[slot], 96, 64, [&](int, int) { return CoarseFrameColour(frame); }, 10))
          << "offset " << offset << ", slot " << slot << ", frame " << frame;
    }
  }
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

// Filters on solid colours: padding keeps the edges from fading under a blur, saturation
// 0 is grey, and the bloom intensity is taken unscaled (100 drives every colour to white).
TEST_F(Pipeline, FilterSettingsReachTheFaces) {
  Load(SolidMovie());
  // Radius 8: three standard deviations (24 pixels) stay within the padding (36 rows).
  Slider("sldBlur").SetValue(8);
  for (int face = 0; face < 6; ++face) {
    EXPECT_TRUE(FaceIs(
        window->SkyImage[face], 96, 72, [&](int, int) { return SolidColor(face); }, 2))
        << "blurred face " << face;
  }
  Slider("sldBlur").SetValue(0);
  Slider("sldSaturation").SetValue(0);
  for (int face = 0; face < 6; ++face) {
    ASSERT_TRUE(window->SkyImage[face]);
    const QRgb c = Straight(*window->SkyImage[face]).pixel(48, 36);
    EXPECT_LE(ColourDistance(c, qRgb(qRed(c), qRed(c), qRed(c))), 1)
        << "face " << face << " at saturation 0 is " << Hex(c).toStdString();
    EXPECT_NE(ColourDistance(c, SolidColor(face)), 0);
  }
  Slider("sldSaturation").SetValue(100);
  Slider("sldBloomRadius").SetValue(8);
  Slider("sldBloomIntensity").SetValue(100);
  for (int face = 0; face < 6; ++face) {
    EXPECT_TRUE(FaceIs(
        window->SkyImage[face], 96, 72, [](int, int) { return qRgb(255, 255, 255); }, 0))
        << "bloomed face " << face;
  }
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

// ---- Runs that end early, and files that are refused ----

TEST_F(Pipeline, ASettingsChangeBeforeAnyMovieOpensAndClosesTheSheet) {
  SheetWatcher watcher;
  Slider("sldBlur").SetValue(10);
  EXPECT_EQ(watcher.sheetsShown, 1);
  EXPECT_TRUE(NoSheetOpen());
  for (const auto& s : watcher.BarStates()) {
    EXPECT_EQ(s.first, 0) << "an early end sets no value";
  }
  for (const gui::PictureRef& face : window->SkyImage) EXPECT_FALSE(face);
  EXPECT_FALSE(window->CrossPreview);
  EXPECT_FALSE(window->inputFile);
  EXPECT_TRUE(responder->messages.empty());
}

// What a refused file must leave alone: everything setMovie would change.
struct WindowState {
  gui::FolderItemRef inputFile;
  std::array<gui::PictureRef, 6> faces;
  gui::PictureRef cross;
  QString movieName, baseName;
  bool playerVisible;

  static WindowState Of(class wndSkybox& w) {
    return {w.inputFile,
            w.SkyImage,
            w.CrossPreview,
            w.Control<gui::StaticText>("txtMovieName").Text(),
            w.Control<gui::EditField>("fldBaseName").Text(),
            w.Control<movie::MoviePlayer>("movPlayer").Visible()};
  }
  bool operator==(const WindowState&) const = default;
};

TEST_F(Pipeline, FilesThatAreNoMovieChangeNothingAndStartNoRun) {
  Load(SlotMovie());
  const WindowState before = WindowState::Of(*window);
  SheetWatcher watcher;
  const std::filesystem::path folder = NewFolder("a-folder.mov");
  for (const std::filesystem::path& path :
       {TextFile(), GarbageMovieFile(), folder, folder / "missing.mov"}) {
    Load(path);
    EXPECT_TRUE(WindowState::Of(*window) == before) << path;
  }
  EXPECT_EQ(watcher.sheetsShown, 0);
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

TEST_F(Pipeline, AMovieWithoutPicturesIsAcceptedButKeepsTheFaces) {
  Load(SlotMovie());
  const std::array<gui::PictureRef, 6> faces = window->SkyImage;
  const gui::PictureRef cross = window->CrossPreview;
  window->Control<gui::TabPanel>("TabPanel1").SetValue(2);
  SheetWatcher watcher;
  Load(AudioOnlyFile());

  EXPECT_EQ(window->inputFile->Name(), "sound.wav");
  EXPECT_EQ(window->Control<gui::StaticText>("txtMovieName").Text(), "sound.wav");
  EXPECT_EQ(window->Control<gui::EditField>("fldBaseName").Text(), "sound");
  EXPECT_TRUE(Player().Visible());
  EXPECT_EQ(watcher.sheetsShown, 1);
  EXPECT_TRUE(NoSheetOpen());
  EXPECT_EQ(window->SkyImage, faces);
  EXPECT_EQ(window->CrossPreview, cross);

  // Later settings changes end the same way, until another movie is accepted.
  Slider("sldSaturation").SetValue(50);
  EXPECT_EQ(window->SkyImage, faces);
  EXPECT_EQ(window->CrossPreview, cross);
  EXPECT_TRUE(NoSheetOpen());
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

// A movie whose frames cannot be decoded, and one cut short whose index promises frames
// that cannot be read (slot 0 is whole, the later slots are lost): the run ends in order,
// sheet closed first, then one message naming the file, and the faces and cross of the
// last complete run stay whole, never a face from the wrong time.
struct DamagedMovie {
  std::filesystem::path (*make)();
  const char* name;
};

class DamagedRun : public Pipeline, public testing::WithParamInterface<DamagedMovie> {};

TEST_P(DamagedRun, ARunThatCannotFinishKeepsTheLastCompleteFaces) {
  const std::filesystem::path damaged = GetParam().make();
  ASSERT_TRUE(movie::OpenAsMovie(*Item(damaged))) << "the damaged movie must still open";
  ASSERT_TRUE(movie::OpenEditableMovie(*Item(damaged)));

  Load(SlotMovie());
  const std::array<gui::PictureRef, 6> faces = window->SkyImage;
  const gui::PictureRef cross = window->CrossPreview;
  const QImage crossPixels = Straight(*cross);
  bool sheetClosedAtMessage = false;
  responder->onMessage = [&](const QString&) { sheetClosedAtMessage = NoSheetOpen(); };

  Load(damaged);
  EXPECT_EQ(responder->messages,
            std::vector<QString>{QString("Error! Could not process movie: ") + GetParam().name});
  EXPECT_TRUE(sheetClosedAtMessage);
  EXPECT_TRUE(NoSheetOpen());
  EXPECT_EQ(window->SkyImage, faces);
  EXPECT_EQ(window->CrossPreview, cross);
  EXPECT_EQ(Straight(*window->CrossPreview), crossPixels);
  EXPECT_TRUE(FaceIs(window->SkyImage[3], kSlotWidth, kSlotHeight,
                     [](int x, int y) { return SlotPixel(3, x, y); }));
}

INSTANTIATE_TEST_SUITE_P(Movies, DamagedRun,
                         testing::Values(DamagedMovie{UndecodableMovie, "undecodable.mkv"},
                                         DamagedMovie{CutMovie, "cut.mp4"}),
                         [](const auto& info) { return info.index == 0 ? "Undecodable" : "Cut"; });

// Tiny files that ask for huge pictures. The stretched one (4:3 shown from 64 x 8243
// coded pixels, 171.7:1 pixels) has its wild sample aspect ratio ignored and gives faces
// of its coded size. One whose shown frame is beyond the bound (14563 x 8192) has no
// picture: the run ends in order with its message and the faces before stay.
TEST_F(Pipeline, TinyFilesThatAskForHugePicturesStayWithinTheBound) {
  const std::filesystem::path folder = NewFolder("tiny");
  const std::filesystem::path stretched = folder / "stretched.mpg";
  testenc::WriteTinyMpeg2(stretched, 64, 8243, 2);
  Load(stretched);
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
  for (const gui::PictureRef& face : window->SkyImage) {
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Width(), 64);
    EXPECT_EQ(face->Height(), 8243);
  }
  ASSERT_TRUE(window->CrossPreview);
  EXPECT_EQ(window->CrossPreview->Width(), 4 * 64);
  EXPECT_EQ(window->CrossPreview->Height(), 3 * 8243);

  const std::array<gui::PictureRef, 6> faces = window->SkyImage;
  const gui::PictureRef cross = window->CrossPreview;
  const std::filesystem::path huge = folder / "huge.mpg";
  testenc::WriteTinyMpeg2(huge, 2048, 8192, 3);
  bool sheetClosedAtMessage = false;
  responder->onMessage = [&](const QString&) { sheetClosedAtMessage = NoSheetOpen(); };
  Load(huge);
  EXPECT_EQ(responder->messages, std::vector<QString>{"Error! Could not process movie: huge.mpg"});
  EXPECT_TRUE(sheetClosedAtMessage);
  EXPECT_TRUE(NoSheetOpen());
  EXPECT_EQ(window->SkyImage, faces);
  EXPECT_EQ(window->CrossPreview, cross);
}

}  // namespace
