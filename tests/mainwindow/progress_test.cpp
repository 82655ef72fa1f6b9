// The progress sheet of a processing run: what it shows, pass by pass, and that every run
// builds a new one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/dlgprogress.h"
#include "mainwindow/facerules.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "tests/mainwindow/mainwindow_fixture.h"
#include "tests/support/event_trace.h"

namespace {

using namespace mwtest;

// The watched events as a trace: the sheet shown and hidden, each paint of its bar with
// its caption and where the player stood (at the start or at a sample of offset
// `offset` in a movie of `duration` seconds), and the window's paints once the sheet is
// gone; a line that repeats the one before is left out.
testsupport::Trace ProgressTrace(const SheetWatcher& watcher, int offset, double duration) {
  const auto where = [&](double position) {
    if (std::abs(position) < 1e-6) return std::string("the start");
    for (int slot = 0; slot < 6; ++slot) {
      if (std::abs(position - facerules::SampleTime(offset, slot, duration)) < 1e-6) {
        return "sample " + std::to_string(slot);
      }
    }
    return std::to_string(position) + " s";
  };
  testsupport::Trace trace;
  bool hidden = false;
  for (const SheetWatcher::Event& e : watcher.events) {
    switch (e.kind) {
      case SheetWatcher::Event::SheetShown:
        trace.push_back("sheet shown");
        break;
      case SheetWatcher::Event::BarPainted:
        trace.push_back("bar " + std::to_string(e.value) + " of " + std::to_string(e.maximum) +
                        ", \"" + e.caption.toStdString() + "\", player at " +
                        where(e.playerPosition));
        break;
      case SheetWatcher::Event::SheetHidden:
        hidden = true;
        trace.push_back(e.crossReady ? "sheet hidden, cross made" : "sheet hidden, no cross yet");
        break;
      case SheetWatcher::Event::MainPainted:
        if (hidden) trace.push_back("window painted");
        break;
    }
  }
  return testsupport::WithoutRepeats(trace);
}

// A run shows a new sheet, painted first with 0 of 5 once its caption and maximum are
// set, sets 0..5 of 5 before each pass, each value painted while the player still
// stands at the sample before it, and closes the sheet after the cross is made and
// before the window is redrawn.
class Progress : public Pipeline, public testing::WithParamInterface<bool> {};

TEST_P(Progress, BarCountsThePassesBeforeTheirWork) {
  const bool flip = GetParam();
  // Offset +50 moves every sample off 0, so a pass's move of the player shows.
  Slider("sampleOffset").SetValue(50);
  Flip().SetValue(flip);
  SheetWatcher watcher;
  Load(SlotMovie());

  EXPECT_EQ(watcher.sheetsShown, 1);
  EXPECT_TRUE(NoSheetOpen());
  EXPECT_TRUE(testsupport::TraceIs(ProgressTrace(watcher, 50, 1.0),
                                   {
                                       "sheet shown",
                                       "bar 0 of 5, \"Processing Frames\", player at the start",
                                       "bar 1 of 5, \"Processing Frames\", player at sample 0",
                                       "bar 2 of 5, \"Processing Frames\", player at sample 1",
                                       "bar 3 of 5, \"Processing Frames\", player at sample 2",
                                       "bar 4 of 5, \"Processing Frames\", player at sample 3",
                                       "bar 5 of 5, \"Processing Frames\", player at sample 4",
                                       "sheet hidden, cross made",
                                       "window painted",
                                   }));
}

INSTANTIATE_TEST_SUITE_P(Flip, Progress, testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(Pipeline, TheSheetIsBuiltHiddenFromItsDesign) {
  gui::Window* sheet = dlgProgress();
  EXPECT_FALSE(sheet->Visible()) << "only a run shows it";
  EXPECT_EQ(sheet->Title(), "Progress");
  EXPECT_EQ(QSize(sheet->Width(), sheet->Height()), QSize(320, 80));
  auto& bar = sheet->Control<gui::ProgressBar>("progbar");
  auto& text = sheet->Control<gui::StaticText>("txtProgress");
  EXPECT_EQ(bar.Maximum(), 100);
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_EQ(QRect(bar.Left(), bar.Top(), bar.Width(), bar.Height()), QRect(20, 14, 280, 14));
  EXPECT_EQ(text.Text(), "Untitled");
  EXPECT_EQ(QRect(text.Left(), text.Top(), text.Width(), text.Height()), QRect(20, 40, 280, 20));
  EXPECT_EQ(text.TextAlign(), 1);
  EXPECT_EQ(text.TextSize(), 11);
  EXPECT_EQ(dlgProgress(), sheet) << "one open instance";
  sheet->Close();
  EXPECT_TRUE(NoSheetOpen());
}

TEST_F(Pipeline, EveryRunBuildsANewSheet) {
  Load(SlotMovie());
  SheetWatcher watcher;
  Slider("sldBlur").SetValue(1);
  Slider("sldBlur").SetValue(2);
  EXPECT_EQ(watcher.sheetsShown, 2);
  const std::vector<std::pair<int, int>> states = watcher.BarStates();
  const auto fresh = std::count(states.begin(), states.end(), std::make_pair(0, 5));
  EXPECT_EQ(fresh, 2) << "each run starts from a new sheet at 0";
  for (const auto& s : states) EXPECT_EQ(s.second, 5) << "painted before it was set up";
  EXPECT_TRUE(NoSheetOpen());
}

}  // namespace
