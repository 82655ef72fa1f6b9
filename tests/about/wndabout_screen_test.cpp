// The shaped window on the real screen: where the mask cuts, what lies behind the about
// box shows through; where it keeps, the picture is there, pixel for pixel.

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "tests/about/about_fixture.h"

namespace abouttest {
namespace {

const QColor kBehind(255, 0, 255);

TEST_F(AboutTest, DesktopShowsThroughWhatTheMaskCuts) {
  // A plain magenta window stands where the about box will open, a margin around it.
  QWidget behind(nullptr, Qt::FramelessWindowHint);
  QPalette palette = behind.palette();
  palette.setColor(QPalette::Window, kBehind);
  behind.setPalette(palette);
  behind.setAutoFillBackground(true);
  behind.setGeometry(0, 0, 1, 1);
  behind.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind));

  class wndAbout& about = OpenAbout();
  const QRect placed(about.Left(), about.Top(), about.Width(), about.Height());
  behind.setGeometry(placed.adjusted(-20, -20, 20, 20));
  about.Widget()->raise();
  QTest::qWait(200);

  const QImage screen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, placed.x(), placed.y(), placed.width(), placed.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(screen.size(), placed.size());

  const QImage& picture = about.pic->Image();
  const QImage& mask = AboutBox_mask()->Image();
  const QRect labels = QRect(306, 176, 186, 156);  // white text over the picture
  int cut = 0, kept = 0, wrongCut = 0, wrongKept = 0;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      const QRgb shown = screen.pixel(x, y);
      if (mask.pixel(x, y) == qRgb(255, 255, 255)) {
        ++cut;
        if (shown != kBehind.rgb()) ++wrongCut;
      } else if (!labels.contains(x, y)) {
        ++kept;
        if (shown != (picture.pixel(x, y) | 0xff000000u)) ++wrongKept;
      }
    }
  }
  EXPECT_GT(cut, 1000);
  EXPECT_GT(kept, 100000);
  EXPECT_EQ(wrongCut, 0) << "cut pixels not showing what lies behind";
  EXPECT_EQ(wrongKept, 0) << "kept pixels not showing the picture";
}

}  // namespace
}  // namespace abouttest
