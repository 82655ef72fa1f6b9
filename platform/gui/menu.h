#pragma once
// Menus: a tree of named items that a window shows as its menu bar.
//
// The root of the tree is the bar; its children are the menus (an item with children),
// and theirs the commands. Handlers are not kept on items: a window or the application
// binds a handler to an item's Name (MenuHost), so one tree can serve several windows.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QMainWindow;

namespace gui {

class MenuItem;
using MenuItemRef = std::shared_ptr<MenuItem>;  // absent (nil) is an empty pointer

// What an item does when no handler claims it.
enum class MenuItemKind {
  Plain,            // nothing (the Edit items named EditCut etc. act on the focused field)
  Quit,             // the framework's quit action, gui::Quit(0)
  ApplicationMenu,  // nothing; the item sits where the bar puts it
};

class MenuItem {
 public:
  MenuItem() = default;
  virtual ~MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  // The name handlers and lookups use ("FileLoadMovie").
  QString Name;
  // The caption. "&" marks the access key ("&File"; "&&" is a plain ampersand);
  // "-" makes the item a separator.
  QString Text;
  // "Cmd+O", "Shift+Cmd+S", ... Cmd is the Control key on Linux, Option the Alt key.
  // Empty: no shortcut.
  QString KeyboardShortcut;
  // When true, each enabling pass first sets Enabled to whether the item can do
  // anything now (see InstallMenuBar); when false, Enabled is left as the program set it.
  bool AutoEnable = false;
  bool Enabled = true;

  void Enable() { Enabled = true; }
  virtual MenuItemKind Kind() const { return MenuItemKind::Plain; }
  bool IsSeparator() const { return Text == "-"; }

  // Adds `item` as the last child. An item belongs to one parent: appending a nil item
  // or one that already has a parent throws std::invalid_argument.
  void Append(MenuItemRef item);
  // The direct child called `name` (the first, if several); nil when there is none.
  MenuItemRef Child(const QString& name) const;
  // The first item called `name` anywhere below this one, depth first in menu order;
  // nil when there is none.
  MenuItemRef FindItem(const QString& name) const;
  int Count() const { return static_cast<int>(children_.size()); }
  // The child at `index` (0-based); throws std::out_of_range outside 0..Count()-1.
  MenuItemRef Item(int index) const;
  // The item this one was appended to; null for a root.
  MenuItem* Parent() const { return parent_; }

 private:
  std::vector<MenuItemRef> children_;
  MenuItem* parent_ = nullptr;  // the parent owns its children, so a plain pointer
};

// The quit kind: with no handler bound to its name, choosing it quits (gui::Quit(0)).
class QuitMenuItem : public MenuItem {
 public:
  MenuItemKind Kind() const override { return MenuItemKind::Quit; }
};

// The application-menu kind: no action of its own.
class AppleMenuItem : public MenuItem {
 public:
  MenuItemKind Kind() const override { return MenuItemKind::ApplicationMenu; }
};

// The root of a tree. Its children are shown as the menus of the bar.
class MenuBar : public MenuItem {};

// Where menu handlers and the menu-enabling event live: a window or the application.
class MenuHost {
 public:
  virtual ~MenuHost() = default;
  // The handler bound to `itemName`; empty when none. A handler returns true when it
  // handled the command, false to pass it on.
  virtual std::function<bool()> MenuHandler(const QString& itemName) const = 0;
  // Raises the host's Event_EnableMenuItems.
  virtual void RunEnableMenuItems() = 0;
};

// Builds (or rebuilds) the QMenuBar of `window` from `bar`; a nil bar removes it.
//
// Choosing an item (click or shortcut) runs the handler bound to its name on `windowHost`;
// when there is none or it returns false, the one on `appHost` (may be null); when that
// too is missing or returns false, the item's own action: quit for the quit kind, the
// edit command for the items named EditUndo, EditCut, EditCopy, EditPaste, EditClear and
// EditSelectAll, which act on the window's focused line edit.
//
// An enabling pass runs before any menu opens and before a shortcut of the bar fires: every
// AutoEnable item is enabled exactly when it is a menu, has a handler on either host, is of the
// quit kind, or is an edit item that can act on the focused line edit now (undo available; a
// selection to cut, copy or delete; text on the clipboard to paste; text to select). Then
// windowHost's and appHost's RunEnableMenuItems run and may change any item. Items show the Enabled
// state the pass left.
//
// Shortcuts work wherever the focus is inside `window`. Captions, shortcuts, children and
// Enabled are read when the bar is installed; after that Enabled is read at each pass, so
// a change shows the next time a menu opens.
//
// Exceptions escaping handlers or enabling events go to gui::HandleUnhandledException.
// Hosts that are QObjects are tracked and skipped once destroyed; other hosts must
// outlive the window's menu bar.
void InstallMenuBar(QMainWindow& window, const MenuItemRef& bar, MenuHost& windowHost,
                    MenuHost* appHost);

// The application's host, set by the application object; null until then.
MenuHost* ApplicationMenuHost();
void SetApplicationMenuHost(MenuHost* host);

}  // namespace gui
