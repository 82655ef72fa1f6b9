// Controls on a window: window coordinates whatever the container, the tab-page rule,
// sliders as the user moves them, and immediate repaints.

#include <gtest/gtest.h>

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>

#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"
#include "platform/gui/window.h"
#include "tests/support/gui_input.h"

namespace {

// A window shaped like the program's main window: a tab panel with a canvas (holding a
// label) on page 2, an edit field on page 3, a hidden-by-design control on page 1, and a
// slider and a canvas beside it.
class PagesWindow : public gui::Window {
 public:
  // Both counters only ever increase; the refresh test compares them with values read just before
  // a Refresh, so paints from the first exposure don't count.
  int paints = 0;
  int canvasPaints = 0;
  // Filled by the tab panel's Change handler, one entry per change: the panel's Value, and whether
  // the canvas on page 2 could be seen at that moment.
  std::vector<int> changes;
  std::vector<bool> pageTwoShownAtChange;

  void Layout() override {
    // A fixed 810 by 445 window that is visible by design, so Construct shows it and SetUp can
    // wait for it to be exposed.
    ApplyDesignValues({{"Width", 810}, {"Height", 445}, {"Resizeable", false}, {"Visible", true}});
  }

  void CreateControls() override {
    auto& tabs = AddControl<gui::TabPanel>("TabPanel1");
    // The carriage returns in TabDefinition split it into three tabs, and Value 0 puts "Movie" in
    // front. Value counts from 0 while TabPanelIndex counts from 1, so Value 1 shows the controls
    // with TabPanelIndex 2.
    tabs.ApplyDesignValues({{"Left", 20},
                            {"Top", 14},
                            {"Width", 502},
                            {"Height", 411},
                            {"TabDefinition", "Movie\rTiling\rFaces"},
                            {"Value", 0}});
    // Left and Top are in window coordinates even though the parent is TabPanel1; the first test
    // checks that the widget's origin maps to (31, 55) on the content widget.
    auto& canvas = AddControl<gui::Canvas>("cnvCrossPreview");
    canvas.ApplyDesignValues({{"Left", 31},
                              {"Top", 55},
                              {"Width", 480},
                              {"Height", 360},
                              {"TabPanelIndex", 2},
                              {"InitialParent", "TabPanel1"}});
    // The label's parent is the canvas, yet its position is still in window coordinates. It covers
    // x 44 to 498 and y 55 to 75, so the point (50, 60) lands on it and (50, 200) lands on the
    // canvas beneath it.
    auto& hint = AddControl<gui::StaticText>("StaticText10");
    hint.ApplyDesignValues({{"Left", 44},
                            {"Top", 55},
                            {"Width", 454},
                            {"Height", 20},
                            {"TabPanelIndex", 2},
                            {"Text", "hint"},
                            {"InitialParent", "cnvCrossPreview"}});
    // The player is on page 1, which is in front at Value 0, but it is hidden by its own Visible.
    // The page rule alone never shows it.
    auto& player = AddControl<gui::Canvas>("movPlayer");
    player.ApplyDesignValues({{"Left", 99},
                              {"Top", 53},
                              {"Width", 344},
                              {"Height", 360},
                              {"TabPanelIndex", 1},
                              {"Visible", false},
                              {"InitialParent", "TabPanel1"}});
    // Added at index 0, so lookups pass that index, as Seen("skySuffix", 0) does.
    auto& field = AddControlAt<gui::EditField>("skySuffix", 0);
    field.ApplyDesignValues({{"Left", 347},
                             {"Top", 392},
                             {"Width", 128},
                             {"Height", 22},
                             {"TabPanelIndex", 3},
                             {"Text", "_plusZ"},
                             {"InitialParent", "TabPanel1"}});
    // Placed outside the tab panel, which ends at x 522, so it shows on every page. Its range is 0
    // to 64 and a track click moves it by PageStep, 16.
    auto& slider = AddControl<gui::Slider>("sldBlur");
    slider.ApplyDesignValues({{"Left", 659},
                              {"Top", 64},
                              {"Width", 131},
                              {"Height", 16},
                              {"Minimum", 0},
                              {"Maximum", 64},
                              {"Value", 0},
                              {"PageStep", 16}});
    // Lies outside the tab panel at x 534 to 634 and y 200 to 300; its centre (584, 250) is the
    // pixel the refresh test reads.
    auto& side = AddControl<gui::Canvas>("cnvSide");
    side.ApplyDesignValues({{"Left", 534}, {"Top", 200}, {"Width", 100}, {"Height", 100}});

    // Reads the new Value and the canvas's visibility while the handler runs, which shows whether
    // the page switch had finished before Change was raised.
    tabs.Change = [this](gui::TabPanel& panel) {
      changes.push_back(panel.Value());
      pageTwoShownAtChange.push_back(
          Control("cnvCrossPreview").Widget()->isVisibleTo(ContentWidget()));
    };
    // Fills the whole canvas blue, so any pixel inside it shows whether its drawing reached the
    // window.
    side.Paint = [this](gui::Canvas&, gui::Graphics& g) {
      ++canvasPaints;
      g.ForeColor = Qt::blue;
      g.FillRect(0, 0, g.Width(), g.Height());
    };
  }

  void Event_Paint(gui::Graphics&) override { ++paints; }
};

class ControlsOnWindow : public testing::Test {
 protected:
  // ASSERT ends the test here if the window never becomes exposed, so no test runs against a
  // window that isn't on screen.
  void SetUp() override {
    window = new PagesWindow;
    window->Construct();
    ASSERT_TRUE(testsupport::WaitExposed(window->Widget()));
  }
  void TearDown() override { window->Close(); }

  // isVisibleTo the content widget takes hidden ancestors into account, such as a tab page in the
  // background or a hidden canvas, and does not depend on the window being exposed.
  bool Seen(const QString& name, int index = -1) const {
    return window->Control(name, index).Widget()->isVisibleTo(window->ContentWidget());
  }

  PagesWindow* window = nullptr;
};

TEST_F(ControlsOnWindow, PlacesControlsInWindowCoordinatesWhateverTheContainer) {
  window->Control<gui::TabPanel>("TabPanel1").SetValue(1);  // the canvas page
  // Each control, however deeply nested, must map its origin to its own Left and Top. For example,
  // StaticText10 sits inside the canvas inside the panel and must still map to (44, 55); its size
  // must match Width and Height as well.
  for (const char* name : {"TabPanel1", "cnvCrossPreview", "StaticText10", "sldBlur"}) {
    const gui::Control& control = window->Control(name);
    const QPoint at = control.Widget()->mapTo(window->ContentWidget(), QPoint(0, 0));
    EXPECT_EQ(at, QPoint(control.Left(), control.Top())) << name;
    EXPECT_EQ(control.Widget()->size(), QSize(control.Width(), control.Height())) << name;
  }
  // The label inside the canvas lies over it, where both can be seen.
  QWidget* content = window->ContentWidget();
  // childAt returns the deepest child at the point, so the label must be stacked above the canvas
  // that holds it.
  EXPECT_EQ(content->childAt(50, 60), window->Control("StaticText10").Widget());
  EXPECT_EQ(content->childAt(50, 200), window->Control("cnvCrossPreview").Widget());
}

TEST_F(ControlsOnWindow, ShowsPageControlsOnlyWhileTheirPageIsInFront) {
  auto& tabs = window->Control<gui::TabPanel>("TabPanel1");
  struct Case {
    int front;
    bool player, canvas, hint, field;
  };
  // The player stays hidden by its own Visible until the program shows it.
  for (const Case& c : {Case{0, false, false, false, false}, Case{1, false, true, true, false},
                        Case{2, false, false, false, true}}) {
    // Each row gives the expected visibility for one front page: 0 shows nothing of these four, 1
    // shows the canvas and its label, and 2 shows the edit field.
    tabs.SetValue(c.front);
    EXPECT_EQ(Seen("movPlayer"), c.player) << c.front;
    EXPECT_EQ(Seen("cnvCrossPreview"), c.canvas) << c.front;
    EXPECT_EQ(Seen("StaticText10"), c.hint) << c.front;
    EXPECT_EQ(Seen("skySuffix", 0), c.field) << c.front;
    EXPECT_TRUE(Seen("sldBlur"));
  }
  // Its own Visible shows the player on its page only.
  window->Control("movPlayer").SetVisible(true);
  EXPECT_FALSE(Seen("movPlayer"));
  tabs.SetValue(0);
  EXPECT_TRUE(Seen("movPlayer"));
  // A hidden container hides what it holds.
  tabs.SetValue(1);
  // Hiding the canvas hides the label it holds, even though the label's own Visible is unchanged.
  window->Control("cnvCrossPreview").SetVisible(false);
  EXPECT_FALSE(Seen("StaticText10"));
  window->Control("cnvCrossPreview").SetVisible(true);
  EXPECT_TRUE(Seen("StaticText10"));
}

TEST_F(ControlsOnWindow, TabChangeEventSeesThePageAlreadyShown) {
  auto* tabWidget = static_cast<QTabWidget*>(window->Control("TabPanel1").Widget());
  // A user's click on the "Tiling" tab.
  QTabBar* bar = tabWidget->tabBar();
  // Clicks the centre of the second tab's rectangle through the tab bar, as a user would, rather
  // than calling SetValue.
  testsupport::Click(bar, bar->tabRect(1).center());
  EXPECT_EQ(window->changes, std::vector<int>{1});
  EXPECT_EQ(window->pageTwoShownAtChange, std::vector<bool>{true});
}

// Fills the style option by hand, since QSlider's initStyleOption is protected, then asks the
// current style where the handle is. The press then lands on the thumb whatever the style.
QPoint HandleCentre(QSlider* slider) {
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.singleStep = slider->singleStep();
  option.pageStep = slider->pageStep();
  return slider->style()
      ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
      .center();
}

TEST_F(ControlsOnWindow, SliderReportsOneChangePerUserAction) {
  auto& slider = window->Control<gui::Slider>("sldBlur");
  std::vector<int> reported;
  slider.ValueChanged = [&](gui::Slider& s) { reported.push_back(s.Value()); };
  auto* qslider = static_cast<QSlider*>(slider.Widget());

  // A drag: one report, on release.
  const QPoint start = HandleCentre(qslider);
  // The moves go right in 5-pixel steps to 50 pixels. None may report a change; only the release
  // reports, once, with the final value.
  testsupport::Press(qslider, start);
  for (int dx = 5; dx <= 50; dx += 5) testsupport::Move(qslider, start + QPoint(dx, 0));
  EXPECT_TRUE(reported.empty());
  testsupport::Release(qslider, start + QPoint(50, 0));
  ASSERT_EQ(reported.size(), 1U);
  const int dragged = slider.Value();
  EXPECT_GT(dragged, 10);
  EXPECT_EQ(reported.back(), dragged);

  // Arrow keys: by 1.
  testsupport::Key(qslider, Qt::Key_Right);
  testsupport::Key(qslider, Qt::Key_Left);
  testsupport::Key(qslider, Qt::Key_Left);
  EXPECT_EQ(reported, (std::vector<int>{dragged, dragged + 1, dragged, dragged - 1}));

  // A click in the track, away from the thumb: by PageStep.
  slider.SetValue(0);
  reported.clear();
  // A click 3 pixels from the right end is far from the thumb at 0, so it moves the value by one
  // page step, from 0 to 16.
  testsupport::Click(qslider, QPoint(qslider->width() - 3, qslider->height() / 2));
  EXPECT_EQ(reported, std::vector<int>{16});
}

TEST_F(ControlsOnWindow, RefreshRepaintsWindowAndControlsAtOnce) {
  const int paints = window->paints;
  const int canvasPaints = window->canvasPaints;
  // Refresh(true) repaints before it returns. The window and the canvas inside it each paint
  // exactly once, with no event pumping in between.
  window->Refresh(true);
  EXPECT_EQ(window->paints, paints + 1);
  EXPECT_EQ(window->canvasPaints, canvasPaints + 1);
  window->Control("cnvSide").Refresh(true);
  EXPECT_EQ(window->canvasPaints, canvasPaints + 2);
  // The canvas's drawing is on the window.
  const QImage shot = window->ContentWidget()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(584, 250)), QColor(Qt::blue));
}

}  // namespace
