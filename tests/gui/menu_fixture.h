#pragma once
// A menu tree shaped like the program's, stub hosts, and a real main window with a tab
// widget to install it on.

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QString>
#include <QTabWidget>
#include <functional>
#include <map>

#include "platform/gui/menu.h"

namespace menutest {

// File: Load Movie (Cmd+O), -, Quit (Cmd+Q), About Zenithor; Edit: Undo (Cmd+Z), -,
// Cut, Copy, Paste, Delete (no shortcut), -, Select All. Every item AutoEnable.
gui::MenuItemRef ProgramLikeBar();

// A window or application: handlers by item name, and a count of enabling events.
class StubHost : public gui::MenuHost {
 public:
  std::map<QString, std::function<bool()>> handlers;
  std::function<void()> onEnable;  // runs inside each enabling event
  int enableRuns = 0;

  std::function<bool()> MenuHandler(const QString& itemName) const override;
  void RunEnableMenuItems() override;
};

// A shown, active main window: a tab widget with a line edit on page 0, a slider on
// page 1 and a second line edit on page 2.
struct MenuWindow {
  MenuWindow();
  ~MenuWindow();

  QMainWindow window;
  QTabWidget* tabs;
  QLineEdit* field;
  QSlider* slider;
  QLineEdit* otherField;
};

// The QMenu whose title is `caption` in the window's menu bar; null when none.
QMenu* MenuTitled(QMainWindow& window, const QString& caption);
// The action whose text is `caption` in that menu; null when none.
QAction* ActionTitled(QMenu* menu, const QString& caption);
// Opens `menu` as a popup (emitting aboutToShow) and waits until it is on screen.
void OpenMenu(QMenu* menu);
// Clicks `action` in the open `menu`, as a user would.
void ClickAction(QMenu* menu, QAction* action);
// Focuses `widget` and waits until it has the focus.
void FocusOn(QWidget* widget);

}  // namespace menutest
