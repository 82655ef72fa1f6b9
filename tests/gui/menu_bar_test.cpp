// A menu tree installed on a real main window: what the bar shows, which handler a
// command reaches, and when items are enabled.

#include <gtest/gtest.h>

#include <QTest>

#include "platform/gui/menu.h"
#include "tests/gui/menu_fixture.h"

namespace {

using menutest::ActionTitled;
using menutest::MenuTitled;
using menutest::StubHost;

// Each test gets a fresh ProgramLikeBar tree, a window host, an application host passed by address
// to InstallMenuBar, and a shown window. PressCtrl sends the key to whichever widget has the
// focus, and to the window itself when nothing does, so a key press always has a receiver.
struct MenuBarTest : ::testing::Test {
  gui::MenuItemRef bar = menutest::ProgramLikeBar();
  StubHost windowHost;
  StubHost appHost;
  menutest::MenuWindow w;

  void Install() { gui::InstallMenuBar(w.window, bar, windowHost, &appHost); }
  QMenu* File() { return MenuTitled(w.window, "&File"); }
  QMenu* Edit() { return MenuTitled(w.window, "&Edit"); }
  void PressCtrl(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.window, key,
                    Qt::ControlModifier);
  }
};

// Top-level titles must follow the tree's append order. Each menu is flattened into text and
// shortcut pairs, and a tree shortcut such as "Cmd+O" must appear as "Ctrl+O" in Qt's portable
// text.
TEST_F(MenuBarTest, ShowsCaptionsShortcutsAndOrderOfTheTree) {
  Install();
  auto* menuBar = qobject_cast<QMenuBar*>(w.window.menuWidget());
  ASSERT_NE(menuBar, nullptr);
  QStringList titles;
  for (QAction* a : menuBar->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit"}));

  // Text, then the shortcut in Qt's portable form; "-" stands for a separator.
  const QStringList file = {"Load Movie", "Ctrl+O",         "-", "", "&Quit",
                            "Ctrl+Q",     "About Zenithor", ""};
  // Separators and Delete have no shortcut, so they pair with an empty string, which keeps the
  // list strictly alternating.
  const QStringList edit = {"&Undo", "Ctrl+Z", "-",           "",       "Cu&t",    "Ctrl+X",
                            "&Copy", "Ctrl+C", "&Paste",      "Ctrl+V", "&Delete", "",
                            "-",     "",       "Select &All", "Ctrl+A"};
  // Each menu is paired with its expected list, and the ASSERT stops that pairing if the menu is
  // missing instead of dereferencing null.
  for (auto [menu, expected] : {std::pair{File(), file}, std::pair{Edit(), edit}}) {
    ASSERT_NE(menu, nullptr);
    QStringList shown;
    for (QAction* a : menu->actions()) {
      shown << (a->isSeparator() ? "-" : a->text())
            << a->shortcut().toString(QKeySequence::PortableText);
    }
    EXPECT_EQ(shown, expected);
  }
}

// The shortcut must work whichever widget has the focus, so its dispatch cannot depend on the
// focus widget. The count grows by one per page: after page 0 it is 1, after page 2 it is 3.
TEST_F(MenuBarTest, CtrlOReachesTheWindowHandlerWhicheverTabIsInFront) {
  int loads = 0;
  windowHost.handlers["FileLoadMovie"] = [&] { return ++loads, true; };
  Install();
  // Page 0 focuses a line edit, page 1 a slider, page 2 the window itself.
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    w.tabs->setCurrentIndex(page);
    QWidget* focus = page == 0   ? static_cast<QWidget*>(w.field)
                     : page == 1 ? static_cast<QWidget*>(w.slider)
                                 : &w.window;
    ASSERT_NO_FATAL_FAILURE(menutest::FocusOn(focus));
    PressCtrl(Qt::Key_O);
    EXPECT_EQ(loads, page + 1);
  }
}

// The window host is asked first; true ends dispatch, while false or no handler passes on to the
// application host. Row {0, 1, 1, 1}: the window handler runs and returns false, then the
// application handler runs. Row {-1, 1, 0, 1}: only the application handler runs.
TEST_F(MenuBarTest, HandlerOnTheWindowComesFirstAndFalsePassesOn) {
  // windowAnswer/appAnswer: -1 no handler, 0 returns false, 1 returns true.
  const struct {
    int windowAnswer, appAnswer;
    int windowRuns, appRuns;
  } cases[] = {
      {1, 1, 1, 0},
      {0, 1, 1, 1},
      {-1, 1, 0, 1},
      {0, 0, 1, 1},
  };
  int windowRuns = 0, appRuns = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowAnswer << "/" << c.appAnswer);
    // Counters and handlers are reset for every row and the bar is installed again, so one row's
    // handlers cannot answer for the next. The lambdas copy the row but count through references.
    windowRuns = appRuns = 0;
    windowHost.handlers.clear();
    appHost.handlers.clear();
    if (c.windowAnswer >= 0)
      windowHost.handlers["AppAbout"] = [&, c] { return ++windowRuns, c.windowAnswer == 1; };
    if (c.appAnswer >= 0)
      appHost.handlers["AppAbout"] = [&, c] { return ++appRuns, c.appAnswer == 1; };
    Install();
    // The menu is opened first because ClickAction clicks at the action's position inside a shown
    // menu.
    ASSERT_NO_FATAL_FAILURE(menutest::OpenMenu(File()));
    ASSERT_NO_FATAL_FAILURE(menutest::ClickAction(File(), ActionTitled(File(), "About Zenithor")));
    EXPECT_EQ(windowRuns, c.windowRuns);
    EXPECT_EQ(appRuns, c.appRuns);
  }
}

// Opening a menu runs one enabling pass on each host. About starts disabled with AutoEnable off,
// so only the application's onEnable turns it on. Load Movie is AutoEnable with no handler, so it
// ends disabled, while Quit is enabled by its kind alone.
TEST_F(MenuBarTest, EnablingPassRunsBeforeAMenuOpens) {
  auto load = bar->FindItem("FileLoadMovie");
  auto about = bar->FindItem("AppAbout");
  // Left alone by the framework: only the application's enabling event enables it.
  about->AutoEnable = false;
  about->Enabled = false;
  appHost.onEnable = [&] { about->Enable(); };
  Install();
  QAction* loadAction = ActionTitled(File(), "Load Movie");
  QAction* aboutAction = ActionTitled(File(), "About Zenithor");
  QAction* quitAction = ActionTitled(File(), "&Quit");
  EXPECT_FALSE(aboutAction->isEnabled()) << "installed as the tree says";

  // No handler yet: Load Movie is disabled; Quit acts by its kind.
  ASSERT_NO_FATAL_FAILURE(menutest::OpenMenu(File()));
  EXPECT_EQ(windowHost.enableRuns, 1);
  EXPECT_EQ(appHost.enableRuns, 1);
  EXPECT_FALSE(loadAction->isEnabled());
  EXPECT_TRUE(quitAction->isEnabled());
  EXPECT_TRUE(aboutAction->isEnabled());
  EXPECT_TRUE(File()->menuAction()->isEnabled());
  // Closing lets the next OpenMenu show the menu again, and so trigger a second enabling pass.
  File()->close();

  // A handler bound later counts at the next opening.
  windowHost.handlers["FileLoadMovie"] = [] { return true; };
  ASSERT_NO_FATAL_FAILURE(menutest::OpenMenu(File()));
  EXPECT_EQ(windowHost.enableRuns, 2);
  EXPECT_TRUE(loadAction->isEnabled());
  // The pass also writes the tree item's Enabled flag, not only the QAction's state.
  EXPECT_TRUE(load->Enabled);
}

// A shortcut press runs an enabling pass before dispatch. The window's onEnable copies allow into
// Load Movie's Enabled, so the first press (allow false) loads nothing and the second loads once.
// GE is used because the test only needs at least one pass per press.
TEST_F(MenuBarTest, ShortcutFiresExactlyWhenItsItemIsEnabledNow) {
  int loads = 0;
  bool allow = false;
  // The window's enabling event decides, as the program's would.
  windowHost.onEnable = [&] { bar->FindItem("FileLoadMovie")->Enabled = allow; };
  Install();
  ASSERT_NO_FATAL_FAILURE(menutest::FocusOn(w.field));
  windowHost.handlers["FileLoadMovie"] = [&] { return ++loads, true; };

  PressCtrl(Qt::Key_O);
  EXPECT_EQ(loads, 0) << "disabled by the pass that ran before the shortcut";
  allow = true;
  PressCtrl(Qt::Key_O);
  EXPECT_EQ(loads, 1) << "enabled by the pass, without any menu having been opened";
  EXPECT_GE(windowHost.enableRuns, 2);
}

// A second Install replaces the bar instead of adding one. After deferred deletion runs, one
// QMenuBar remains and Ctrl+O dispatches once, not twice. Installing a null tree removes the bar
// and its shortcuts.
TEST_F(MenuBarTest, ReinstallingReplacesTheBarAndDispatchesOnce) {
  int loads = 0;
  windowHost.handlers["FileLoadMovie"] = [&] { return ++loads, true; };
  Install();
  Install();
  QApplication::processEvents();  // the replaced bar is deleted later
  auto bars = w.window.findChildren<QMenuBar*>();
  EXPECT_EQ(bars.size(), 1);
  ASSERT_NO_FATAL_FAILURE(menutest::FocusOn(w.field));
  PressCtrl(Qt::Key_O);
  EXPECT_EQ(loads, 1);

  gui::InstallMenuBar(w.window, nullptr, windowHost, &appHost);
  QApplication::processEvents();
  EXPECT_EQ(w.window.menuWidget(), nullptr);
  PressCtrl(Qt::Key_O);
  EXPECT_EQ(loads, 1) << "a removed bar's shortcuts are gone";
}

}  // namespace
