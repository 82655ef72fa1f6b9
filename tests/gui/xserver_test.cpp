// Tests of the X server's own state: a real key held down, what the screen shows, and
// the compositing-manager selection. The X server is this program's alone.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <memory>

#include "platform/gui/picture.h"
#include "platform/gui/system.h"
#include "platform/gui/window.h"
#include "tests/support/gui_input.h"

namespace {

TEST(OptionKey, ReadsTheKeyboardAtTheMomentOfTheCall) {
  ASSERT_FALSE(gui::Keyboard::AsyncOptionKey());
  ASSERT_EQ(std::system("xdotool keydown alt"), 0);
  // No event is processed in between: the state comes from the X server itself.
  const bool down = gui::Keyboard::AsyncOptionKey();
  ASSERT_EQ(std::system("xdotool keyup alt"), 0);
  EXPECT_TRUE(down);
  EXPECT_FALSE(gui::Keyboard::AsyncOptionKey());
}

// A red window without frame, cut by a mask whose left half is black.
class ShapedWindow : public gui::Window {
 public:
  bool transparentAtOpen = false;
  void Layout() override {
    ApplyDesignValues({{"Width", 200},
                       {"Height", 100},
                       {"MacProcID", 1104},
                       {"HasBackColor", true},
                       {"BackColor", QColor(255, 0, 0)},
                       {"Visible", true},
                       {"Resizeable", false}});
  }
  void Event_Open() override {
    MakeTransparent();
    transparentAtOpen = Widget()->testAttribute(Qt::WA_TranslucentBackground);
    gui::Picture mask(200, 100);
    mask.Image().fill(Qt::white);
    gui::Graphics g = mask.Graphics();
    g.ForeColor = Qt::black;
    g.FillRect(0, 0, 100, 100);
    SetShapeMask(mask);
    SetLeft(300);
    SetTop(200);
  }
};

TEST(ShapeMask, LeavesTheCutPartsOutOfTheWindow) {
  auto* window = new ShapedWindow;
  window->Construct();
  ASSERT_TRUE(testsupport::WaitExposed(window->Widget()));
  testsupport::Pump(100);
  EXPECT_TRUE(window->Widget()->mask().contains(QPoint(50, 50)));
  EXPECT_FALSE(window->Widget()->mask().contains(QPoint(150, 50)));
  // No compositing manager runs under Xvfb: the background stays opaque.
  EXPECT_FALSE(window->transparentAtOpen);

  const QImage screen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, window->Left(), window->Top(), 200, 100)
                            .toImage();
  EXPECT_EQ(QColor(screen.pixel(50, 50)), QColor(255, 0, 0));
  EXPECT_NE(QColor(screen.pixel(150, 50)), QColor(255, 0, 0));
  window->Close();
}

TEST(Transparency, NeedsACompositingManager) {
  // Stand in for a compositing manager: own its selection.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* connection = x11->connection();
  const xcb_window_t owner = xcb_generate_id(connection);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const char name[] = "_NET_WM_CM_S0";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name),
                            nullptr),
      &free);
  ASSERT_TRUE(atom);
  xcb_set_selection_owner(connection, owner, atom->atom, XCB_CURRENT_TIME);
  xcb_flush(connection);

  auto* window = new ShapedWindow;
  window->Construct();
  EXPECT_TRUE(window->transparentAtOpen);
  window->Close();

  xcb_destroy_window(connection, owner);
  xcb_flush(connection);
}

}  // namespace
