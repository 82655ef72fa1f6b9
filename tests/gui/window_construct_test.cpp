// Window construction: the order of the hooks and events, design values applied without
// handlers, and the registry of open instances.

#include <gtest/gtest.h>

#include <QPointer>
#include <QWindow>

#include "platform/gui/controls.h"
#include "platform/gui/window.h"
#include "tests/support/event_trace.h"
#include "tests/support/gui_input.h"

namespace {

// A trace shared by ProbeWindow's hooks and handlers; SetUp clears it for each test.
std::vector<QString> events;

class ProbeWindow : public gui::Window {
 public:
  static constexpr const char* kClassName = "probe.ProbeWindow";

  // Besides size, title and visibility, the design values include keys the window does not act on;
  // the tests later read them back through DesignValue.
  void Layout() override {
    events.push_back("Layout");
    ApplyDesignValues({{"Placement", 0},
                       {"Width", 320},
                       {"Height", 180},
                       {"Title", "Probe"},
                       {"Visible", true},
                       {"Resizeable", false},
                       {"MacProcID", 0},
                       {"Composite", false},
                       {"LiveResize", false}});
  }

  void CreateControls() override {
    events.push_back("CreateControls");
    auto& slider = AddControl<gui::Slider>("sldBlur");
    slider.ApplyDesignValues({{"Left", 10},
                              {"Top", 10},
                              {"Width", 120},
                              {"Height", 16},
                              {"Minimum", -50},
                              {"Maximum", 50},
                              {"Value", 7},
                              {"PageStep", 16},
                              {"LiveScroll", false},
                              {"AutoDeactivate", true}});
    // Handlers are attached only after the design values are applied, and a later test checks that
    // applying those values never runs them.
    slider.ValueChanged = [](gui::Slider&) { events.push_back("ValueChanged"); };

    auto& box = AddControl<gui::CheckBox>("chkFlip");
    box.ApplyDesignValues({{"Left", 10},
                           {"Top", 40},
                           {"Width", 120},
                           {"Height", 20},
                           {"Caption", "Flip"},
                           {"Value", true},
                           {"DataSource", ""}});
    box.Action = [](gui::CheckBox&) { events.push_back("CheckAction"); };

    auto& tabs = AddControl<gui::TabPanel>("TabPanel1");
    tabs.ApplyDesignValues({{"Left", 150},
                            {"Top", 10},
                            {"Width", 160},
                            {"Height", 160},
                            {"TabDefinition", "Movie\rTiling\rFaces"},
                            {"Value", 2},
                            {"SmallTabs", false}});
    tabs.Change = [](gui::TabPanel&) { events.push_back("Change"); };

    auto& label = AddControl<gui::StaticText>("StaticText1");
    label.ApplyDesignValues(
        {{"Left", 10}, {"Top", 70}, {"Width", 120}, {"Height", 20}, {"Text", "Version <version>"}});
    // The label's Open handler records "LabelOpen early" if the tab panel does not exist yet,
    // which shows that labels open only after all controls are created. It then fills the
    // placeholder, turning "Version <version>" into "Version 0.6".
    label.Open = [this](gui::StaticText& l) {
      // The controls all exist when a label opens.
      events.push_back(FindControl("TabPanel1") != nullptr ? "LabelOpen" : "LabelOpen early");
      l.SetText(l.Text().replace("<version>", "0.6"));
    };
  }

  void AddMenuHandlers(gui::Window& window) override {
    // Records whether the window passed in is this window, since the hook receives the window as a
    // parameter.
    events.push_back(&window == this ? "AddMenuHandlers" : "AddMenuHandlers(other)");
  }

  // The expected trace has "Open" and not "Open (shown)", so Open must run before the widget
  // becomes visible.
  void Event_Open() override { events.push_back(Widget()->isVisible() ? "Open (shown)" : "Open"); }

  void Event_Close() override { events.push_back("Close"); }
};

ProbeWindow* Probe() { return gui::OpenInstance<ProbeWindow>(ProbeWindow::kClassName); }

class WindowConstruction : public testing::Test {
 protected:
  void SetUp() override { events.clear(); }
  // Closing any open ProbeWindow makes the next test's Probe build a new instance instead of
  // reusing this one.
  void TearDown() override {
    if (gui::Window* open = gui::FindOpenWindow(ProbeWindow::kClassName)) open->Close();
    testsupport::Pump(1);
  }
};

// Expected order: layout, controls, menu handlers, then the labels' Open, and the window's Open
// last. After construction the window is visible and the label text has been replaced.
TEST_F(WindowConstruction, RunsHooksInOrderAndOpensBeforeShowing) {
  ProbeWindow* window = Probe();
  EXPECT_TRUE(testsupport::TraceIs(
      events, {"Layout", "CreateControls", "AddMenuHandlers", "LabelOpen", "Open"}));
  EXPECT_TRUE(window->Widget()->isVisible());
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(testsupport::WaitExposed(window->Widget()));
  EXPECT_EQ(window->Control<gui::StaticText>("StaticText1").Text(), "Version 0.6");
}

TEST_F(WindowConstruction, AppliesDesignValuesWithoutRunningHandlers) {
  ProbeWindow* window = Probe();
  ASSERT_TRUE(testsupport::WaitExposed(window->Widget()));
  // Pumping events here lets any queued change notification arrive before the trace is checked for
  // handler events.
  testsupport::Pump(20);
  for (const QString& event : events) {
    EXPECT_TRUE(event != "ValueChanged" && event != "CheckAction" && event != "Change")
        << event.toStdString();
  }
  EXPECT_EQ(window->Control<gui::Slider>("sldBlur").Value(), 7);
  EXPECT_EQ(window->Control<gui::Slider>("sldBlur").Minimum(), -50);
  EXPECT_EQ(window->Control<gui::Slider>("sldBlur").PageStep(), 16);
  EXPECT_TRUE(window->Control<gui::CheckBox>("chkFlip").Value());
  EXPECT_EQ(window->Control<gui::TabPanel>("TabPanel1").Value(), 2);
  EXPECT_EQ(window->Control<gui::TabPanel>("TabPanel1").TabDefinition(), "Movie\rTiling\rFaces");

  // The window: its content area's size, fixed; its title; values without a meaning here
  // are kept.
  EXPECT_EQ(window->Width(), 320);
  EXPECT_EQ(window->Height(), 180);
  EXPECT_EQ(window->ContentWidget()->size(), QSize(320, 180));
  // Equal minimum and maximum sizes mean a fixed window, which follows from Resizeable being
  // false.
  EXPECT_EQ(window->Widget()->minimumSize(), window->Widget()->maximumSize());
  EXPECT_EQ(window->Title(), "Probe");
  EXPECT_EQ(window->DesignValue("MacProcID"), QVariant(0));
  EXPECT_EQ(window->DesignValue("Composite"), QVariant(false));
  EXPECT_FALSE(window->DesignValue("NoSuchValue").isValid());
  EXPECT_EQ(window->Control("chkFlip").DesignValue("DataSource"), QVariant(""));

  // Handlers attached afterwards see the program's changes.
  window->Control<gui::Slider>("sldBlur").SetValue(9);
  window->Control<gui::CheckBox>("chkFlip").SetValue(false);
  window->Control<gui::TabPanel>("TabPanel1").SetValue(0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "ValueChanged"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "CheckAction"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Change"), 1);
}

// AddControlAt adds a member of an indexed control array. A lookup by name alone does not find it,
// and a wrong index, a wrong kind or a duplicate index throws LookupError.
TEST_F(WindowConstruction, LooksUpControlsByNameIndexAndKind) {
  ProbeWindow* window = Probe();
  auto& member = window->AddControlAt<gui::Canvas>("skyPreview", 3);
  EXPECT_EQ(member.Index(), 3);
  EXPECT_EQ(&window->Control<gui::Canvas>("skyPreview", 3), &member);
  EXPECT_EQ(window->FindControl("skyPreview"), nullptr);
  EXPECT_THROW(window->Control<gui::Canvas>("skyPreview", 4), gui::LookupError);
  EXPECT_THROW(window->Control<gui::PushButton>("sldBlur"), gui::LookupError);
  EXPECT_THROW(window->AddControlAt<gui::Canvas>("skyPreview", 3), gui::LookupError);
}

// While open, Probe returns the same instance and Layout runs once. Close runs Event_Close and
// removes the entry at once; a second Close does nothing; the widget is deleted only when events
// are pumped, and the next Probe builds anew.
TEST_F(WindowConstruction, KeepsOneOpenInstanceUntilItCloses) {
  ProbeWindow* first = Probe();
  EXPECT_EQ(Probe(), first);
  EXPECT_EQ(gui::FindOpenWindow(ProbeWindow::kClassName), first);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Layout"), 1);

  QPointer<QWidget> firstWidget = first->Widget();
  first->Close();
  EXPECT_EQ(events.back(), "Close");
  EXPECT_EQ(gui::FindOpenWindow(ProbeWindow::kClassName), nullptr);
  first->Close();  // a second close does nothing
  EXPECT_EQ(std::count(events.begin(), events.end(), "Close"), 1);
  // Destroyed once the event loop runs.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return firstWidget.isNull(); }));

  ProbeWindow* second = Probe();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Layout"), 2);
  EXPECT_EQ(second->Control<gui::Slider>("sldBlur").Value(), 7);  // from its design values
}

TEST_F(WindowConstruction, ClosingByTheWindowManagerClosesTheWindow) {
  ProbeWindow* window = Probe();
  ASSERT_TRUE(testsupport::WaitExposed(window->Widget()));
  QPointer<QWidget> widget = window->Widget();
  // What the close button does.
  widget->close();
  EXPECT_EQ(events.back(), "Close");
  EXPECT_EQ(gui::FindOpenWindow(ProbeWindow::kClassName), nullptr);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return widget.isNull(); }));
  EXPECT_NE(Probe(), nullptr);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Layout"), 2);
}

// CreateControls throws, so construction fails partway through.
class FailingWindow : public gui::Window {
 public:
  void CreateControls() override { throw std::runtime_error("no controls"); }
};

// The exception reaches the caller of OpenInstance, and nothing stays registered under the class
// name afterwards.
TEST_F(WindowConstruction, FailedConstructionLeavesNoOpenInstance) {
  EXPECT_THROW(gui::OpenInstance<FailingWindow>("probe.FailingWindow"), std::runtime_error);
  EXPECT_EQ(gui::FindOpenWindow("probe.FailingWindow"), nullptr);
}

}  // namespace
