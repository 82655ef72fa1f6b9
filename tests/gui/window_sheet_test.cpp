// Sheets and modal windows: ShowWithin shows a window-modal sheet without painting it, and
// the Refresh that follows paints it on the screen as the caller has set it up; ShowModal
// returns when the window closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"
#include "platform/gui/window.h"
#include "tests/support/gui_input.h"

namespace {

class ParentWindow : public gui::Window {
 public:
  int clicks = 0;
  void Layout() override {
    ApplyDesignValues({{"Width", 500}, {"Height", 300}, {"Visible", true}});
  }
  void CreateControls() override {
    auto& button = AddControl<gui::PushButton>("btn");
    button.ApplyDesignValues(
        {{"Left", 20}, {"Top", 250}, {"Width", 100}, {"Height", 20}, {"Caption", "Go"}});
    button.Action = [this](gui::PushButton&) { ++clicks; };
  }
};

class ProgressSheet : public gui::Window {
 public:
  static constexpr const char* kClassName = "probe.ProgressSheet";
  int barPaints = 0;
  int firstPaintMaximum = -1;
  void Layout() override {
    ApplyDesignValues({{"Width", 320},
                       {"Height", 80},
                       {"Frame", 8},
                       {"Title", "Progress"},
                       {"Visible", false},
                       {"Resizeable", false}});
  }
  void CreateControls() override {
    auto& bar = AddControl<gui::ProgressBar>("progbar");
    bar.ApplyDesignValues({{"Left", 20},
                           {"Top", 14},
                           {"Width", 280},
                           {"Height", 14},
                           {"Value", 0},
                           {"Maximum", 100}});
    auto& probe = AddControl<gui::Canvas>("paintProbe");
    probe.ApplyDesignValues({{"Left", 0}, {"Top", 70}, {"Width", 10}, {"Height", 10}});
    probe.Paint = [this](gui::Canvas&, gui::Graphics&) {
      if (barPaints++ == 0) firstPaintMaximum = Control<gui::ProgressBar>("progbar").Maximum();
    };
  }
};

TEST(Sheet, IsHiddenUntilShownWithinItsParentThenWindowModalAndOnScreen) {
  auto* parent = new ParentWindow;
  parent->Construct();
  ASSERT_TRUE(testsupport::WaitExposed(parent->Widget()));

  parent->Widget()->activateWindow();
  ASSERT_TRUE(
      testsupport::PumpUntil([&] { return QApplication::activeWindow() == parent->Widget(); }));

  auto* sheet = gui::OpenInstance<ProgressSheet>(ProgressSheet::kClassName);
  EXPECT_FALSE(sheet->Visible());
  sheet->ShowWithin(*parent, -1);

  // Shown, attached to the parent, which waits for it; not painted yet.
  QWindow* handle = sheet->Widget()->windowHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(sheet->Widget()->isVisible());
  EXPECT_EQ(sheet->barPaints, 0);
  EXPECT_EQ(handle->transientParent(), parent->Widget()->windowHandle());
  EXPECT_EQ(sheet->Widget()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->Width(), 320);
  EXPECT_EQ(sheet->Height(), 80);

  // The first redraw puts it on the screen as set up meanwhile, before Refresh returns.
  auto& bar = sheet->Control<gui::ProgressBar>("progbar");
  bar.SetMaximum(5);
  bar.SetValue(3);
  sheet->Refresh(true);
  EXPECT_TRUE(handle->isExposed());
  EXPECT_GE(sheet->barPaints, 1);
  EXPECT_EQ(sheet->firstPaintMaximum, 5);
  const int paints = sheet->barPaints;
  sheet->Refresh(true);
  EXPECT_EQ(sheet->barPaints, paints + 1);
  EXPECT_EQ(bar.Value(), 3);

  // The parent takes no clicks while the sheet is up (a click as the window system
  // delivers it, which modality filters).
  QWidget* button = parent->Control("btn").Widget();
  QWindow* parentHandle = parent->Widget()->windowHandle();
  const QPoint onButton = button->mapTo(parent->Widget(), button->rect().center());
  QTest::mouseClick(parentHandle, Qt::LeftButton, Qt::NoModifier, onButton);
  testsupport::Pump(20);
  EXPECT_EQ(parent->clicks, 0);

  // Only the program closes a sheet: it has no close button and ignores the window
  // manager's close request.
  EXPECT_FALSE(sheet->Widget()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  sheet->Widget()->close();
  EXPECT_TRUE(sheet->Widget()->isVisible());
  EXPECT_EQ(gui::FindOpenWindow(ProgressSheet::kClassName), sheet);

  QPointer<QWidget> sheetWidget = sheet->Widget();
  sheet->Close();
  EXPECT_EQ(gui::FindOpenWindow(ProgressSheet::kClassName), nullptr);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return sheetWidget.isNull(); }));
  // The keyboard is the parent's again, with or without a window manager.
  EXPECT_TRUE(
      testsupport::PumpUntil([&] { return QApplication::activeWindow() == parent->Widget(); }));
  QTest::mouseClick(parentHandle, Qt::LeftButton, Qt::NoModifier, onButton);
  testsupport::Pump(20);
  EXPECT_EQ(parent->clicks, 1);

  // The next run gets a fresh sheet from its design values.
  auto* next = gui::OpenInstance<ProgressSheet>(ProgressSheet::kClassName);
  EXPECT_FALSE(next->Visible());
  EXPECT_EQ(next->Control<gui::ProgressBar>("progbar").Maximum(), 100);
  next->Close();
  parent->Close();
}

class ModalWindow : public gui::Window {
 public:
  void Layout() override {
    ApplyDesignValues({{"Width", 200}, {"Height", 100}, {"MacProcID", 1104}, {"Visible", true}});
  }
  bool Event_MouseDown(int, int) override { return true; }
  void Event_MouseUp(int, int) override { Close(); }
};

TEST(Modal, ShowModalReturnsWhenAClickClosesTheWindow) {
  auto* window = new ModalWindow;
  window->Construct();
  bool clicked = false;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(testsupport::WaitExposed(window->Widget()));
    EXPECT_EQ(QApplication::activeModalWidget(), window->Widget());
    testsupport::Click(window->ContentWidget(), QPoint(50, 50));
    clicked = true;
  });
  window->ShowModal();
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(window->IsClosed());
}

}  // namespace
