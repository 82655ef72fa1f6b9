// The previews as painted on the screen: the sunken box while there is nothing to show,
// pixel by pixel, and the cross and the faces stretched over their canvases.

#include <gtest/gtest.h>

#include <QImage>

#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "platform/gui/system.h"
#include "tests/mainwindow/mainwindow_fixture.h"

namespace {

using namespace mwtest;

class Previews : public testing::Test {
 protected:
  void SetUp() override { window = FreshWindow(); }

  gui::Canvas& Face(int i) { return window->Control<gui::Canvas>("skyPreview", i); }
  gui::Canvas& Cross() { return window->Control<gui::Canvas>("cnvCrossPreview"); }
  void Front(int tab) { window->Control<gui::TabPanel>("TabPanel1").SetValue(tab); }

  ScopedResponder responder;
  class wndSkybox* window = nullptr;
};

// The empty box of a w x h canvas: the fill, light right and bottom edges, dark top and
// left edges drawn last (so they hold the top-right and bottom-left corners).
QImage SunkenBox(int w, int h) {
  QImage box(w, h, QImage::Format_ARGB32);
  box.fill(gui::FillColor());
  const QRgb light = gui::LightBevelColor().rgb(), dark = gui::DarkBevelColor().rgb();
  for (int y = 0; y < h; ++y) box.setPixel(w - 1, y, light);
  for (int x = 0; x < w; ++x) box.setPixel(x, h - 1, light);
  for (int x = 0; x < w; ++x) box.setPixel(x, 0, dark);
  for (int y = 0; y < h; ++y) box.setPixel(0, y, dark);
  return box;
}

// The first pixel where two pictures of one size differ, for the failure message.
testing::AssertionResult SamePixels(const QImage& got, const QImage& expected) {
  if (got.size() != expected.size()) {
    return testing::AssertionFailure() << "size " << got.width() << " x " << got.height();
  }
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) {
      if (got.pixel(x, y) != expected.pixel(x, y)) {
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << Hex(got.pixel(x, y)).toStdString()
               << ", expected " << Hex(expected.pixel(x, y)).toStdString();
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST_F(Previews, BeforeAnyRunEveryCanvasShowsTheSunkenBox) {
  ASSERT_NE(gui::FillColor().rgb(), gui::DarkBevelColor().rgb());
  ASSERT_NE(gui::LightBevelColor().rgb(), gui::DarkBevelColor().rgb());
  Front(2);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(SamePixels(Grab(Face(i)), SunkenBox(128, 128))) << "skyPreview(" << i << ")";
  }
  Front(1);
  // The hint label lies over the cross canvas's top; the canvas alone is grabbed here.
  EXPECT_TRUE(SamePixels(Grab(Cross()), SunkenBox(480, 360)));
}

TEST_F(Previews, TheCrossIsStretchedOverItsCanvas) {
  // 96 x 72 frames (4:3) make a 384 x 216 cross (16:9), squeezed into 480 x 360: each
  // cell covers 120 x 120 pixels of the canvas.
  window->setMovie(Item(SolidMovie()));
  Front(1);
  const QImage shown = Grab(Cross());
  const int cells[3][4] = {{-1, 4, -1, -1}, {3, 0, 1, 2}, {-1, 5, -1, -1}};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int face = cells[row][column];
      if (face < 0) continue;
      // Inside the cell, clear of the smoothing at its edges.
      for (const QPoint& p : {QPoint(4, 4), QPoint(60, 60), QPoint(115, 115), QPoint(4, 115)}) {
        const QRgb got = shown.pixel(column * 120 + p.x(), row * 120 + p.y());
        EXPECT_LE(ColourDistance(got, SolidColor(face)), 2)
            << "face " << face << " at " << p.x() << ", " << p.y() << ": "
            << Hex(got).toStdString();
      }
    }
  }
}

TEST_F(Previews, EachFaceCanvasShowsItsOwnFaceStretched) {
  window->setMovie(Item(SlotMovie()));
  window->Control<gui::CheckBox>("chkFlip").SetValue(true);
  Front(2);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(testing::Message() << "skyPreview(" << i << ")");
    const QImage face = Straight(*window->SkyImage[i]);
    const QImage shown = Grab(Face(i));
    // 64 x 48 stretched to 128 x 128: canvas (x, y) shows face (x / 2, y * 3 / 8).
    for (const QPoint& p :
         {QPoint(10, 10), QPoint(64, 64), QPoint(117, 20), QPoint(20, 117), QPoint(117, 117)}) {
      const QRgb expected = face.pixel(p.x() / 2, p.y() * 3 / 8);
      EXPECT_LE(ColourDistance(shown.pixel(p), expected), 6)
          << "at " << p.x() << ", " << p.y() << ": " << Hex(shown.pixel(p)).toStdString()
          << ", expected " << Hex(expected).toStdString();
    }
  }
}

}  // namespace
