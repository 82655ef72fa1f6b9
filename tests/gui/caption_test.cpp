// Captions of buttons, check boxes and tabs are shown as they stand: an "&" in them is
// an ampersand, so Alt (the Option key) with the letter after it does nothing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTabWidget>
#include <QTest>

#include "platform/gui/controls.h"
#include "platform/gui/window.h"
#include "tests/support/gui_input.h"

namespace {

class CaptionWindow : public gui::Window {
 public:
  int pushes = 0;
  int ticks = 0;

  void Layout() override {
    ApplyDesignValues({{"Width", 400}, {"Height", 200}, {"Visible", true}});
  }
  void CreateControls() override {
    auto& tabs = AddControl<gui::TabPanel>("TabPanel1");
    tabs.ApplyDesignValues({{"Left", 10},
                            {"Top", 10},
                            {"Width", 200},
                            {"Height", 150},
                            {"TabDefinition", "Movie\rSky & Sea"},
                            {"Value", 0}});
    auto& button = AddControl<gui::PushButton>("btnTom");
    button.ApplyDesignValues(
        {{"Left", 220}, {"Top", 10}, {"Width", 160}, {"Height", 20}, {"Caption", "Tom &Jerry"}});
    button.Action = [this](gui::PushButton&) { ++pushes; };
    auto& box = AddControl<gui::CheckBox>("chkRock");
    box.ApplyDesignValues(
        {{"Left", 220}, {"Top", 40}, {"Width", 160}, {"Height", 20}, {"Caption", "Rock &Roll"}});
    box.Action = [this](gui::CheckBox&) { ++ticks; };
  }
};

TEST(Captions, AmpersandsAreShownAndMarkNoAccessKey) {
  auto* window = new CaptionWindow;
  window->Construct();
  ASSERT_TRUE(testsupport::WaitExposed(window->Widget()));

  auto& button = window->Control<gui::PushButton>("btnTom");
  auto& box = window->Control<gui::CheckBox>("chkRock");
  auto& tabs = window->Control<gui::TabPanel>("TabPanel1");
  EXPECT_EQ(button.Caption(), "Tom &Jerry");
  EXPECT_EQ(box.Caption(), "Rock &Roll");
  EXPECT_EQ(tabs.TabDefinition(), "Movie\rSky & Sea");

  // Alt+J, Alt+R and Alt+S reach the window as a user types them.
  window->Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
  for (Qt::Key key : {Qt::Key_J, Qt::Key_R, Qt::Key_S}) {
    QTest::keyClick(window->Widget(), key, Qt::AltModifier);
  }
  testsupport::Pump(100);
  EXPECT_EQ(window->pushes, 0);
  EXPECT_EQ(window->ticks, 0);
  EXPECT_FALSE(box.Value());
  EXPECT_EQ(tabs.Value(), 0);
  window->Close();
}

}  // namespace
