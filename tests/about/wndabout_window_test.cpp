// The about window: its size and place, its shared pictures, its paint and closing it.

#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/gui/statictext.h"
#include "platform/gui/system.h"
#include "tests/about/about_fixture.h"

namespace abouttest {
namespace {

// Placement tests compare against fixed pixels that depend on the screen size. They skip on any
// screen other than 1280 x 1024.
bool ScreenIs(int width, int height) {
  const gui::ScreenInfo screen = gui::Screen(0);
  return screen.Width == width && screen.Height == height;
}

// A resource source giving `picture` for 168 and `mask` for 169.
resources::PictureSource Giving(gui::PictureRef picture, gui::PictureRef mask) {
  // Any id other than 168 or 169 gets nullptr, so no other picture is found.
  return [picture, mask](int id) { return id == 168 ? picture : id == 169 ? mask : nullptr; };
}

TEST_F(AboutTest, StandsHalfAcrossAndAThirdDownWithoutAFrame) {
  if (!ScreenIs(1280, 1024)) GTEST_SKIP() << "needs the test server's 1280 x 1024 screen";
  class wndAbout& about = OpenAbout();
  EXPECT_EQ(about.Width(), 512);
  EXPECT_EQ(about.Height(), 352);
  // Centred across: (1280 - 512) / 2 = 384. A third down: (1024 - 352) / 3 = 224.
  EXPECT_EQ(about.Left(), 384);
  EXPECT_EQ(about.Top(), 224);
  // The frame geometry equals the inner geometry because the window has no frame.
  EXPECT_EQ(about.Widget()->frameGeometry(), QRect(384, 224, 512, 352));
  EXPECT_TRUE(about.Widget()->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(AboutTest, PictureLargerThanTheScreenIsPlacedOffItUnclamped) {
  if (!ScreenIs(1280, 1024)) GTEST_SKIP() << "needs the test server's 1280 x 1024 screen";
  counting.source =
      Giving(FilledPicture(1600, 1101, Qt::darkBlue), FilledPicture(1600, 1101, Qt::black));
  class wndAbout& about = OpenAbout();
  EXPECT_EQ(about.Width(), 1600);
  EXPECT_EQ(about.Height(), 1101);
  EXPECT_EQ(about.Left(), -160);  // (1280 - 1600) / 2
  EXPECT_EQ(about.Top(), -26);    // (1024 - 1101) / 3 = -25.67, to the nearest pixel
}

TEST_F(AboutTest, PicturesAreReadOnceAndSharedByEveryOpening) {
  class wndAbout& first = OpenAbout();
  // Kept so the second opening can be compared by identity, not just by content.
  const gui::PictureRef firstPicture = first.pic;
  ASSERT_TRUE(firstPicture);
  QPointer<QObject> firstWindow(&first);
  // A press and release on the picture, away from the link, closes and destroys the first window.
  Press(first.ContentWidget(), QPoint(60, 300));
  Release(first.ContentWidget(), QPoint(60, 300));
  ASSERT_TRUE(Destroyed(firstWindow));

  class wndAbout& second = OpenAbout();
  EXPECT_EQ(second.pic, firstPicture);
  EXPECT_TRUE(second.cgPic);
  // One read each across two openings: the pictures outlive the first window and are reused.
  EXPECT_EQ(counting.reads[168], 1);
  EXPECT_EQ(counting.reads[169], 1);
}

TEST_F(AboutTest, MaskedPaintClearsWhatTheMaskCuts) {
  class wndAbout& about = OpenAbout();
  const QImage shown = about.ContentWidget()->grab().toImage();
  const QImage& picture = about.pic->Image();
  const QImage& mask = AboutBox_mask()->Image();
  // A white mask pixel marks a cut; the corner must be one for the next check to mean anything.
  ASSERT_EQ(mask.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_NE(shown.pixel(0, 0), picture.pixel(0, 0));
  EXPECT_FALSE(about.Widget()->mask().isEmpty());
  EXPECT_FALSE(about.Widget()->mask().contains(QPoint(0, 0)));
  // (256, 250) lies inside the kept shape, where the painted pixel matches the picture.
  EXPECT_TRUE(about.Widget()->mask().contains(QPoint(256, 250)));
  EXPECT_EQ(shown.pixel(256, 250), picture.pixel(256, 250));
}

TEST_F(AboutTest, WithoutTheMaskThePicturePaintsPlainAndTheMaskIsAskedForAgain) {
  // Only the picture exists; the mask id 169 gets nullptr.
  counting.source = [](int id) { return id == 168 ? resources::EmbeddedPicture(168) : nullptr; };
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    class wndAbout& about = OpenAbout();
    EXPECT_FALSE(about.cgPic);
    EXPECT_EQ(about.Width(), 512);
    EXPECT_TRUE(about.Widget()->mask().isEmpty());
    const QImage shown = about.ContentWidget()->grab().toImage();
    const QImage& picture = about.pic->Image();
    // Rectangular and unmasked: the corners that the mask would cut show the picture.
    EXPECT_EQ(shown.pixel(0, 0), picture.pixel(0, 0));
    EXPECT_EQ(shown.pixel(511, 351), picture.pixel(511, 351));
    EXPECT_EQ(shown.pixel(256, 250), picture.pixel(256, 250));
    CloseAll();
  }
  EXPECT_EQ(counting.reads[168], 1);
  // The missing mask is asked for on each opening, while the found picture is read only once.
  EXPECT_EQ(counting.reads[169], 2);
}

TEST_F(AboutTest, WithoutAnyPictureTheWindowKeepsItsDesignSizeAndStillCloses) {
  // Every id yields an empty picture, so the window has nothing to draw.
  counting.source = [](int) { return gui::PictureRef(); };
  class wndAbout& about = OpenAbout();
  EXPECT_FALSE(about.pic);
  EXPECT_EQ(about.Width(), 512);
  EXPECT_EQ(about.Height(), 352);
  // Forces a paint with no picture set; it must finish without drawing.
  about.ContentWidget()->grab();  // paints with nothing to draw
  QPointer<QObject> window(&about);
  Press(about.ContentWidget(), QPoint(100, 100));
  Release(about.ContentWidget(), QPoint(100, 100));
  EXPECT_TRUE(Destroyed(window));
}

TEST_F(AboutTest, AReleaseAnywhereAfterAPressOutsideTheLinkCloses) {
  struct Case {
    const char* what;
    const char* pressOn;  // "window" or a label's name
    QPoint press;         // in that widget's coordinates
    QPoint release;
  };
  const Case cases[] = {
      {"on the picture", "window", {60, 300}, {60, 300}},
      {"released outside the window", "window", {60, 300}, {-40, -40}},
      {"released far past the window", "window", {200, 100}, {900, 700}},
      {"on the about text", "StaticText1", {20, 20}, {20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    class wndAbout& about = OpenAbout();
    // "window" selects the content widget; any other name looks up that StaticText control.
    QWidget* target = QString(c.pressOn) == "window"
                          ? about.ContentWidget()
                          : about.Control<gui::StaticText>(c.pressOn).Widget();
    QPointer<QObject> window(&about);
    Press(target, c.press);
    EXPECT_FALSE(about.IsClosed());  // the press alone does not close it
    Release(target, c.release);
    EXPECT_TRUE(Destroyed(window));
    // After closing, no window of the about class is still registered as open.
    EXPECT_EQ(gui::FindOpenWindow(wndAbout::kClassName), nullptr);
  }
}

TEST_F(AboutTest, ShownModallyItReturnsOnceAClickClosesIt) {
  class wndAbout& about = OpenAbout();
  QPointer<QObject> window(&about);
  bool clicked = false;
  // ShowModal blocks in its own loop, so this zero-delay timer runs inside that loop and clicks
  // from there.
  QTimer::singleShot(0, [&] {
    if (!QTest::qWaitForWindowExposed(about.Widget())) return;
    EXPECT_TRUE(about.Widget()->isModal());
    Press(about.ContentWidget(), QPoint(60, 300));
    Release(about.ContentWidget(), QPoint(60, 300));
    clicked = true;
  });
  // A safety net so that a failure cannot hang the run.
  QTimer::singleShot(5000, [window] {
    if (window) static_cast<gui::Window*>(window.data())->Close();
  });
  about.ShowModal();
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(Destroyed(window));
}

}  // namespace
}  // namespace abouttest
