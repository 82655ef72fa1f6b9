/*
 * Provides what the menu tests share: a menu tree shaped like the program's, a stub host that
 * dispatches by item name and counts enabling passes, a shown main window with three tab pages,
 * and helpers that reach and drive the installed Qt menus. A test builds a MenuWindow first,
 * installs a ProgramLikeBar tree on it with one or two StubHosts, and then uses MenuTitled and
 * ActionTitled to reach the QMenu and QAction objects the installation created. OpenMenu and
 * ClickAction act as a user would. The helpers that use ASSERT return void, so a failure only
 * returns early, and callers wrap them in ASSERT_NO_FATAL_FAILURE to stop the test.
 */
#include "tests/gui/menu_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

namespace menutest {

namespace {

// The template argument picks the item's kind (plain, quit or application-menu item), and every
// item made here has AutoEnable set, which the enabling tests rely on.
template <class Item>
gui::MenuItemRef NewItem(const QString& name, const QString& text, const QString& shortcut) {
  auto item = std::make_shared<Item>();
  item->Name = name;
  item->AutoEnable = true;
  item->Text = text;
  item->KeyboardShortcut = shortcut;
  return item;
}

}  // namespace

// Each top menu is appended first and then fetched back with Child to be filled, so the children
// are added to the node that actually sits in the tree. Separators are items whose text is "-",
// and shortcuts are written with Cmd, which the bar test expects to see shown as Ctrl.
gui::MenuItemRef ProgramLikeBar() {
  auto bar = std::make_shared<gui::MenuBar>();
  bar->Append(NewItem<gui::MenuItem>("FileMenu", "&File", ""));
  auto file = bar->Child("FileMenu");
  file->Append(NewItem<gui::MenuItem>("FileLoadMovie", "Load Movie", "Cmd+O"));
  file->Append(NewItem<gui::MenuItem>("UntitledSeparator", "-", ""));
  file->Append(NewItem<gui::QuitMenuItem>("FileQuit", "&Quit", "Cmd+Q"));
  file->Append(NewItem<gui::AppleMenuItem>("AppAbout", "About Zenithor", ""));
  bar->Append(NewItem<gui::MenuItem>("EditMenu", "&Edit", ""));
  auto edit = bar->Child("EditMenu");
  edit->Append(NewItem<gui::MenuItem>("EditUndo", "&Undo", "Cmd+Z"));
  edit->Append(NewItem<gui::MenuItem>("UntitledMenu1", "-", ""));
  edit->Append(NewItem<gui::MenuItem>("EditCut", "Cu&t", "Cmd+X"));
  edit->Append(NewItem<gui::MenuItem>("EditCopy", "&Copy", "Cmd+C"));
  edit->Append(NewItem<gui::MenuItem>("EditPaste", "&Paste", "Cmd+V"));
  edit->Append(NewItem<gui::MenuItem>("EditClear", "&Delete", ""));
  edit->Append(NewItem<gui::MenuItem>("UntitledMenu0", "-", ""));
  edit->Append(NewItem<gui::MenuItem>("EditSelectAll", "Select &All", "Cmd+A"));
  return bar;
}

// An unknown name yields an empty std::function. The bar tests rely on that meaning "no handler
// here", which lets dispatch fall through to the application host.
std::function<bool()> StubHost::MenuHandler(const QString& itemName) const {
  auto it = handlers.find(itemName);
  return it == handlers.end() ? std::function<bool()>() : it->second;
}

// The count is raised before onEnable runs, so a pass still counts when onEnable throws, as the
// exception scenario's enabling hook does.
void StubHost::RunEnableMenuItems() {
  ++enableRuns;
  if (onEnable) onEnable();
}

// The tab widget takes ownership of the three page widgets through addTab, and the window takes
// the tab widget through setCentralWidget. The constructor uses EXPECT rather than ASSERT, because
// an ASSERT cannot return from a constructor.
MenuWindow::MenuWindow()
    : tabs(new QTabWidget),
      field(new QLineEdit),
      slider(new QSlider(Qt::Horizontal)),
      otherField(new QLineEdit) {
  tabs->addTab(field, "Movie");
  tabs->addTab(slider, "Tiling");
  tabs->addTab(otherField, "Faces");
  window.setCentralWidget(tabs);
  window.resize(400, 300);
  window.show();
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

MenuWindow::~MenuWindow() {
  // Popups left open by a failed test would swallow the next test's input.
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// Captions are compared with the full text, mnemonic ampersand included, so callers must pass
// "&File" and not "File". Without a menu bar, or without a match, the result is null.
QMenu* MenuTitled(QMainWindow& window, const QString& caption) {
  auto* bar = qobject_cast<QMenuBar*>(window.menuWidget());
  if (bar == nullptr) return nullptr;
  for (QAction* action : bar->actions()) {
    if (action->text() == caption) return action->menu();
  }
  return nullptr;
}

QAction* ActionTitled(QMenu* menu, const QString& caption) {
  if (menu == nullptr) return nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == caption) return action;
  }
  return nullptr;
}

void OpenMenu(QMenu* menu) {
  ASSERT_NE(menu, nullptr);
  // Opens the menu 10 pixels right of and below the window's top-left corner. The point is mapped
  // from window coordinates to the screen, so the menu lands over the window wherever the window
  // is placed.
  menu->popup(menu->parentWidget()->window()->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
}

void ClickAction(QMenu* menu, QAction* action) {
  ASSERT_NE(action, nullptr);
  // Clicks the centre of the action's rectangle inside the open menu with no modifier keys; the
  // menu must already be shown for that geometry to be hit.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

void FocusOn(QWidget* widget) {
  widget->setFocus(Qt::OtherFocusReason);
  // Waits up to 2000 ms, because focus changes arrive through the window system rather than at
  // once.
  ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000));
}

}  // namespace menutest
