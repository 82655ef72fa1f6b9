// The main window as the user first sees it: its size and title, where every control
// stands and what it says, the sliders' ranges, the tab pages, that building it runs no
// handler, and that closing it ends the program with status 0.

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "mainwindow/wndskybox.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/movie/player/movie_player.h"
#include "tests/mainwindow/mainwindow_fixture.h"

namespace {

using namespace mwtest;

class Layout : public testing::Test {
 protected:
  void SetUp() override {
    watcher = std::make_unique<SheetWatcher>();
    window = FreshWindow();
  }

  gui::Control& Named(const char* name, int index = -1) { return window->Control(name, index); }

  ScopedResponder responder;
  std::unique_ptr<SheetWatcher> watcher;  // watching from before the window is built
  class wndSkybox* window = nullptr;
};

TEST_F(Layout, TheWindowIsAFixedZenithorOf810By445) {
  EXPECT_EQ(window->Title(), "Zenithor");
  EXPECT_EQ(window->Width(), 810);
  EXPECT_EQ(window->Height(), 445);
  EXPECT_EQ(window->ContentWidget()->size(), QSize(810, 445));
  QWidget* top = window->Widget();
  EXPECT_EQ(top->minimumSize(), top->maximumSize()) << "the window must not be resizable";
  const Qt::WindowFlags flags = top->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(top->isVisible());
}

// Every control that shows, at its place in window coordinates, on its page.
struct Placed {
  const char* name;
  int index;
  int left, top, width, height;
  int page;  // TabPanelIndex: 0 the window, 1 "Movie", 2 "Tiling", 3 "Faces"
};

constexpr Placed kPlaces[] = {
    {"btnLoadMovie", -1, 534, 18, 126, 20, 0},
    {"txtMovieName", -1, 672, 18, 118, 20, 0},
    {"sldBlur", -1, 659, 64, 131, 16, 0},
    {"StaticText2", -1, 534, 60, 113, 20, 0},
    {"StaticText3", -1, 534, 92, 113, 20, 0},
    {"sldSaturation", -1, 659, 96, 131, 16, 0},
    {"chkFlip", -1, 659, 188, 118, 20, 0},
    {"TabPanel1", -1, 20, 14, 502, 411, 0},
    {"cnvCrossPreview", -1, 31, 55, 480, 360, 2},
    {"StaticText10", -1, 44, 55, 454, 20, 2},
    {"movPlayer", -1, 99, 53, 344, 360, 1},
    {"skyPreview", 0, 347, 254, 128, 128, 3},
    {"skyPreview", 1, 67, 80, 128, 128, 3},
    {"skyPreview", 2, 347, 80, 128, 128, 3},
    {"skyPreview", 3, 67, 254, 128, 128, 3},
    {"skyPreview", 4, 207, 254, 128, 128, 3},
    {"skyPreview", 5, 207, 80, 128, 128, 3},
    {"skySuffix", 0, 347, 392, 128, 22, 3},
    {"skySuffix", 1, 67, 218, 128, 22, 3},
    {"skySuffix", 2, 347, 218, 128, 22, 3},
    {"skySuffix", 3, 67, 392, 128, 22, 3},
    {"skySuffix", 4, 207, 392, 128, 22, 3},
    {"skySuffix", 5, 207, 218, 128, 22, 3},
    {"StaticText11", -1, 44, 55, 454, 20, 3},
    {"StaticText1", -1, 534, 340, 80, 20, 0},
    {"fldBaseName", -1, 622, 339, 168, 22, 0},
    {"sldBloomIntensity", -1, 659, 128, 131, 16, 0},
    {"StaticText4", -1, 534, 124, 113, 20, 0},
    {"sldBloomRadius", -1, 659, 160, 131, 16, 0},
    {"StaticText5", -1, 534, 156, 113, 20, 0},
    {"sampleOffset", -1, 659, 267, 131, 16, 0},
    {"StaticText6", -1, 534, 263, 113, 20, 0},
    {"StaticText7", -1, 637, 244, 40, 20, 0},
    {"StaticText8", -1, 769, 244, 40, 20, 0},
    {"StaticText9", -1, 705, 244, 40, 20, 0},
    {"btnSaveCross", -1, 622, 373, 168, 20, 0},
    {"btnSave", -1, 622, 405, 168, 20, 0},
};

TEST_F(Layout, EveryControlStandsWhereItsDesignPutsIt) {
  // 37 controls that show, and the timer.
  EXPECT_EQ(window->Controls().size(), std::size(kPlaces) + 1);
  EXPECT_NE(window->FindControl("tmrOptionKey"), nullptr);
  auto& tabs = window->Control<gui::TabPanel>("TabPanel1");
  for (const Placed& p : kPlaces) {
    SCOPED_TRACE(testing::Message() << p.name << "(" << p.index << ")");
    gui::Control& control = Named(p.name, p.index);
    EXPECT_EQ(control.Index(), p.index);
    EXPECT_EQ(control.TabPanelIndex(), p.page);
    if (p.page > 0) tabs.SetValue(p.page - 1);
    QWidget* widget = control.Widget();
    ASSERT_NE(widget, nullptr);
    const QPoint at = widget->mapTo(window->ContentWidget(), QPoint(0, 0));
    EXPECT_EQ(QRect(at, widget->size()), QRect(p.left, p.top, p.width, p.height));
  }
}

TEST_F(Layout, CaptionsAndHintsReadAsDesigned) {
  const std::pair<const char*, QString> texts[] = {
      {"txtMovieName", "< Load a Movie >"},
      {"StaticText2", "Gaussian Blur"},
      {"StaticText3", "Saturation"},
      {"StaticText1", "Base Name"},
      {"StaticText4", "Bloom Intensity"},
      {"StaticText5", "Bloom Radius"},
      {"StaticText6", "Sample Offset"},
      {"StaticText7", "-0.5"},
      {"StaticText8", "+0.5"},
      {"StaticText9", "0.0"},
  };
  for (const auto& [name, text] : texts) {
    EXPECT_EQ(window->Control<gui::StaticText>(name).Text(), text) << name;
  }
  EXPECT_EQ(window->Control<gui::PushButton>("btnLoadMovie").Caption(), "Load Movie...");
  EXPECT_EQ(window->Control<gui::PushButton>("btnSaveCross").Caption(), "Save Cross...");
  EXPECT_EQ(window->Control<gui::PushButton>("btnSave").Caption(), "Save Skybox Faces...");
  EXPECT_EQ(window->Control<gui::CheckBox>("chkFlip").Caption(), "Flip Skybox");
  EXPECT_EQ(window->Control<gui::EditField>("fldBaseName").Text(), "");

  // Typographic quotes around the button's name, a straight one after the full stop.
  const QString cross = window->Control<gui::StaticText>("StaticText10").Text();
  const QString faces = window->Control<gui::StaticText>("StaticText11").Text();
  EXPECT_EQ(cross, QString::fromUtf8("Click \u201CSave Cross...\u201D to save this image at "
                                     "full resolution.\""));
  EXPECT_EQ(faces, QString::fromUtf8("Click \u201CSave Skybox Faces...\u201D to save this "
                                     "image at full resolution.\""));
  EXPECT_EQ(cross.size(), 61);
  EXPECT_EQ(faces.size(), 68);

  // The right-hand labels end at the sliders, the tick labels and hints are centred.
  for (const char* name :
       {"StaticText1", "StaticText2", "StaticText3", "StaticText4", "StaticText5", "StaticText6"}) {
    EXPECT_EQ(window->Control<gui::StaticText>(name).TextAlign(), 2) << name;
  }
  for (const auto& [name, size] : {std::pair{"StaticText7", 10},
                                   {"StaticText8", 10},
                                   {"StaticText9", 10},
                                   {"StaticText10", 11},
                                   {"StaticText11", 11},
                                   {"txtMovieName", 0}}) {
    EXPECT_EQ(window->Control<gui::StaticText>(name).TextAlign(), 1) << name;
    EXPECT_EQ(window->Control<gui::StaticText>(name).TextSize(), size) << name;
  }

  // The only help tag is the flip box's.
  for (gui::Control* control : window->Controls()) {
    const QString expected =
        control->Name() == "chkFlip"
            ? "Check this if you need your skybox upside down (e.g. for a reflection map)"
            : "";
    EXPECT_EQ(control->HelpTag(), expected) << control->Name().toStdString();
    if (control->Widget() != nullptr) {
      EXPECT_EQ(control->Widget()->toolTip(), expected);
    }
  }

  const char* suffixes[6] = {"_plusZ", "_minusX", "_minusZ", "_plusX", "_plusY", "_minusY"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(window->Control<gui::EditField>("skySuffix", i).Text(), suffixes[i]) << i;
  }
  auto* tabWidget = static_cast<QTabWidget*>(Named("TabPanel1").Widget());
  ASSERT_EQ(tabWidget->count(), 3);
  EXPECT_EQ(tabWidget->tabText(0), "Movie");
  EXPECT_EQ(tabWidget->tabText(1), "Tiling");
  EXPECT_EQ(tabWidget->tabText(2), "Faces");
}

TEST_F(Layout, SlidersStartAtTheirDesignValues) {
  struct Range {
    const char* name;
    int minimum, maximum, value, pageStep;
  };
  for (const Range& r :
       {Range{"sldBlur", 0, 64, 0, 16}, Range{"sldSaturation", 0, 200, 100, 50},
        Range{"sldBloomIntensity", 0, 100, 0, 32}, Range{"sldBloomRadius", 0, 64, 0, 16},
        Range{"sampleOffset", -50, 50, 0, 16}}) {
    auto& slider = window->Control<gui::Slider>(r.name);
    EXPECT_EQ(slider.Minimum(), r.minimum) << r.name;
    EXPECT_EQ(slider.Maximum(), r.maximum) << r.name;
    EXPECT_EQ(slider.Value(), r.value) << r.name;
    EXPECT_EQ(slider.PageStep(), r.pageStep) << r.name;
    EXPECT_EQ(slider.LineStep(), 1) << r.name;
    // A drag reports one change, on release.
    EXPECT_FALSE(static_cast<QAbstractSlider*>(slider.Widget())->hasTracking()) << r.name;
  }
  EXPECT_FALSE(window->Control<gui::CheckBox>("chkFlip").Value());
  auto& timer = window->Control<gui::Timer>("tmrOptionKey");
  EXPECT_EQ(timer.Mode(), gui::Timer::kModeMultiple);
  EXPECT_EQ(timer.Period(), 200);
}

TEST_F(Layout, BuildingTheWindowRunsNoHandler) {
  // A settings handler would have shown the progress sheet; the tab handler would have
  // made the player visible.
  EXPECT_EQ(watcher->sheetsShown, 0);
  EXPECT_TRUE(NoSheetOpen());
  EXPECT_FALSE(window->Control<movie::MoviePlayer>("movPlayer").Visible());
  EXPECT_FALSE(window->inputFile);
  EXPECT_FALSE(window->CrossPreview);
  for (const gui::PictureRef& face : window->SkyImage) EXPECT_FALSE(face);

  // Editing the texts starts nothing either; the handlers are there for the settings.
  window->Control<gui::EditField>("fldBaseName").SetText("sky");
  window->Control<gui::EditField>("skySuffix", 2).SetText("_back");
  EXPECT_EQ(watcher->sheetsShown, 0);
  window->Control<gui::Slider>("sldBloomRadius").SetValue(3);
  EXPECT_EQ(watcher->sheetsShown, 1);
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

// The page rule and the tab-change rule: the front page's controls are seen, and the
// player is visible exactly while "Movie" is in front, with or without a movie.
TEST_F(Layout, TabsShowTheirPagesAndThePlayerOnlyOnMovie) {
  auto& tabs = window->Control<gui::TabPanel>("TabPanel1");
  auto& player = window->Control<movie::MoviePlayer>("movPlayer");
  auto seen = [&](const char* name, int index = -1) {
    return Named(name, index).Widget()->isVisible();
  };
  EXPECT_EQ(tabs.Value(), 0);
  EXPECT_FALSE(seen("movPlayer")) << "the Movie page is empty until a movie is loaded";

  // A real click on the "Faces" tab.
  auto* bar = static_cast<QTabWidget*>(tabs.Widget())->tabBar();
  testsupport::Click(bar, bar->tabRect(2).center());
  ASSERT_TRUE(PumpUntil([&] { return tabs.Value() == 2; }));
  EXPECT_FALSE(player.Visible());
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(seen("skyPreview", i)) << i;
    EXPECT_TRUE(seen("skySuffix", i)) << i;
  }
  EXPECT_TRUE(seen("StaticText11"));
  EXPECT_FALSE(seen("cnvCrossPreview"));

  tabs.SetValue(1);
  EXPECT_FALSE(player.Visible());
  EXPECT_TRUE(seen("cnvCrossPreview"));
  EXPECT_TRUE(seen("StaticText10"));
  EXPECT_FALSE(seen("skyPreview", 0));

  tabs.SetValue(0);
  EXPECT_TRUE(player.Visible()) << "back on Movie the player shows, even without a movie";
  EXPECT_TRUE(seen("movPlayer"));
  EXPECT_FALSE(seen("cnvCrossPreview"));
  EXPECT_FALSE(seen("StaticText11"));

  // A movie accepted while another page is in front makes the player visible (seen once
  // its page comes to the front); the next change decides again by the page.
  tabs.SetValue(2);
  window->setMovie(Item(SlotMovie()));
  EXPECT_TRUE(player.Visible());
  EXPECT_FALSE(seen("movPlayer"));
  tabs.SetValue(1);
  EXPECT_FALSE(player.Visible());
  tabs.SetValue(0);
  EXPECT_TRUE(seen("movPlayer"));
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

// Closing the main window quits with status 0, whatever state it is in. Each case runs
// in a process of its own, where the window's close button is pressed while the event
// loop runs; a safety timer would end the loop with status 3 if nothing quit it.
int CloseWhileLoopRuns(class wndSkybox* window, ScopedResponder& responder) {
  QTimer::singleShot(0, [window] { window->Widget()->close(); });
  QTimer::singleShot(10000, [] { gui::Quit(3); });
  const int status = gui::RunEventLoop();
  const bool closed = gui::FindOpenWindow("wndSkybox.wndSkybox") == nullptr;
  // The process ends with _Exit, which runs no destructors: the scratch folder goes now.
  std::error_code ignored;
  std::filesystem::remove_all(Scratch().Path(), ignored);
  return !closed ? 4 : !responder->messages.empty() ? 5 : status;
}

TEST_F(Layout, ClosingRightAfterStartQuitsWithZero) {
  EXPECT_EXIT(std::_Exit(CloseWhileLoopRuns(window, responder)), testing::ExitedWithCode(0), "");
}

TEST_F(Layout, ClosingWithUnsavedFacesQuitsWithZero) {
  EXPECT_EXIT(
      {
        window->setMovie(Item(SlotMovie()));
        if (!window->CrossPreview) std::_Exit(6);  // the faces were never made
        std::_Exit(CloseWhileLoopRuns(window, responder));
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
