// The link label: its colours as the pointer comes, presses, drags and releases, and the
// web address opened by a release over the link.

#include <QWidget>

#include "dialogs/wndabout_settings.h"
#include "platform/gui/statictext.h"
#include "tests/about/about_fixture.h"

namespace abouttest {
namespace {

// The label's three colours as these tests read them. White is the resting colour. Yellow shows
// while the pointer is over the link with no button held, or while a held press has been dragged
// off it. Orange shows while a press that began on the link is held over it.
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kOrange(255, 128, 0);

class LinkTest : public AboutTest {
 protected:
  // The link is the StaticText2 label: events go to its widget, and Colour reads its text colour.
  QWidget* Link(class wndAbout& about) { return about.StaticText2().Widget(); }
  QColor Colour(class wndAbout& about) { return about.StaticText2().TextColor(); }
  // Tests read `opened` to learn which addresses a release asked to open; an empty list means
  // none.
  UrlRecorder browser;
};

TEST_F(LinkTest, PointingAtTheLinkTurnsItYellowAndLeavingItWhite) {
  class wndAbout& about = OpenAbout();
  EXPECT_EQ(Colour(about), kWhite);
  Enter(Link(about), QPoint(50, 8));
  EXPECT_EQ(Colour(about), kYellow);
  Leave(Link(about));
  EXPECT_EQ(Colour(about), kWhite);
  EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(LinkTest, DraggingOffAndBackTurnsOrangeYellowOrange) {
  class wndAbout& about = OpenAbout();
  QWidget* link = Link(about);
  struct Step {
    const char* what;
    QPoint to;
    QColor colour;
  };
  // Each step moves the held press and checks the colour. The link's reach runs past the label's
  // own 186 x 17. For example, (195, 22) and (400, 8) still count as on the link, while any x or y
  // at or below 0 counts as off it.
  const Step steps[] = {
      {"left of the label", {-5, 8}, kYellow},
      {"back on the link", {10, 8}, kOrange},
      {"above the label", {10, -3}, kYellow},
      {"above and left", {-3, -3}, kYellow},
      {"a little past the right and lower edges", {195, 22}, kOrange},
      {"far right, within the window's width", {400, 8}, kOrange},
  };
  // The press starts on the link, so every later move is judged against that held press.
  Press(link, QPoint(10, 8));
  EXPECT_EQ(Colour(about), kOrange);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Move(link, step.to);
    EXPECT_EQ(Colour(about), step.colour);
  }
  // A release off the link ends the press without opening the address. Because the label took the
  // press, the window stays open.
  Release(link, QPoint(-5, 8));
  EXPECT_EQ(Colour(about), kWhite);
  EXPECT_TRUE(browser.opened.isEmpty());
  EXPECT_FALSE(about.IsClosed());
}

TEST_F(LinkTest, AReleaseOpensTheAddressOnlyRightOfAndBelowTheLabelsCorner) {
  struct Case {
    QPoint release;  // relative to the link label
    bool opens;
  };
  // The link reaches from the label's top-left corner (exclusive) to the window's width
  // and height (512 x 352, exclusive), beyond the label's own 186 x 17.
  const Case cases[] = {
      {{150, 8}, true},    {{300, 8}, true},  {{511, 351}, true}, {{1, 1}, true},
      {{0, 8}, false},     {{8, 0}, false},   {{-1, 8}, false},   {{8, -1}, false},
      {{-20, -20}, false}, {{512, 8}, false}, {{8, 352}, false},
  };
  class wndAbout& about = OpenAbout();
  QWidget* link = Link(about);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "release at " << c.release.x() << ", " << c.release.y());
    // Cleared for each case, so the size check counts only this release.
    browser.opened.clear();
    // A release opens the address only after a press that began on the link.
    Press(link, QPoint(10, 8));
    Release(link, c.release);
    if (c.opens) {
      ASSERT_EQ(browser.opened.size(), 1);
      EXPECT_EQ(browser.opened[0], QUrl(about_settings::kMakerWebAddress));
      // After an opening release the pointer still rests on the link, so the label goes back to
      // the hover colour rather than white.
      EXPECT_EQ(Colour(about), kYellow);
    } else {
      EXPECT_TRUE(browser.opened.isEmpty());
      EXPECT_EQ(Colour(about), kWhite);
    }
    // The label took the press: the window stays open.
    EXPECT_FALSE(about.IsClosed());
  }
}

TEST_F(LinkTest, TheLinksReachFollowsTheWindowsSizeWhenTheButtonIsReleased) {
  // Both pictures become 400 x 340, so the window, and with it the link's reach, is 400 wide
  // instead of 512.
  counting.source = [](int id) {
    return id == 168 || id == 169 ? FilledPicture(400, 340, id == 168 ? Qt::darkBlue : Qt::black)
                                  : nullptr;
  };
  class wndAbout& about = OpenAbout();
  ASSERT_EQ(about.Width(), 400);
  QWidget* link = Link(about);
  Press(link, QPoint(10, 8));
  // x = 400 equals the width, and the reach is exclusive, so nothing opens; x = 399 on the next
  // release does open.
  Release(link, QPoint(400, 8));
  EXPECT_TRUE(browser.opened.isEmpty());
  Press(link, QPoint(10, 8));
  Release(link, QPoint(399, 8));
  EXPECT_EQ(browser.opened.size(), 1);
}

}  // namespace
}  // namespace abouttest
