// The main window's side of the menus: its item accessors, its one handler and enabling.

#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"

namespace {

// Looks up the item by name in the bar and casts it to Item. A result that is not an Item becomes
// a null pointer.
template <class Item = gui::MenuItem>
std::shared_ptr<Item> FindItem(const gui::MenuItemRef& bar, const char* name) {
  return std::dynamic_pointer_cast<Item>(bar->FindItem(name));
}

}  // namespace

// Each accessor searches the menu bar afresh on every call; none keeps the item.
gui::MenuItemRef wndSkybox::EditMenu() { return FindItem(MenuBar(), "EditMenu"); }
gui::MenuItemRef wndSkybox::EditSelectAll() { return FindItem(MenuBar(), "EditSelectAll"); }
gui::MenuItemRef wndSkybox::UntitledMenu0() { return FindItem(MenuBar(), "UntitledMenu0"); }
gui::MenuItemRef wndSkybox::EditClear() { return FindItem(MenuBar(), "EditClear"); }
gui::MenuItemRef wndSkybox::EditPaste() { return FindItem(MenuBar(), "EditPaste"); }
gui::MenuItemRef wndSkybox::EditCopy() { return FindItem(MenuBar(), "EditCopy"); }
gui::MenuItemRef wndSkybox::EditCut() { return FindItem(MenuBar(), "EditCut"); }
gui::MenuItemRef wndSkybox::UntitledMenu1() { return FindItem(MenuBar(), "UntitledMenu1"); }
gui::MenuItemRef wndSkybox::EditUndo() { return FindItem(MenuBar(), "EditUndo"); }
gui::MenuItemRef wndSkybox::FileMenu() { return FindItem(MenuBar(), "FileMenu"); }
std::shared_ptr<gui::AppleMenuItem> wndSkybox::AppAbout() {
  return FindItem<gui::AppleMenuItem>(MenuBar(), "AppAbout");
}
std::shared_ptr<gui::QuitMenuItem> wndSkybox::FileQuit() {
  return FindItem<gui::QuitMenuItem>(MenuBar(), "FileQuit");
}
gui::MenuItemRef wndSkybox::UntitledSeparator() { return FindItem(MenuBar(), "UntitledSeparator"); }
gui::MenuItemRef wndSkybox::FileLoadMovie() { return FindItem(MenuBar(), "FileLoadMovie"); }

// The cast takes the window to be a wndSkybox, and the handler captures it by reference.
void wndSkybox::AddMenuHandlers(gui::Window& window) {
  auto& self = static_cast<class wndSkybox&>(window);
  // Only FileLoadMovie gets a handler here.
  self.AddMenuHandler("FileLoadMovie", [&self] { return self._FileLoadMovie_Action(); });
}

// Enables only FileLoadMovie. The lookup result is dereferenced unchecked, so the item must exist
// in the menu bar.
void wndSkybox::Event_EnableMenuItems() { FileLoadMovie()->Enabled = true; }

// Pushing the button runs btnLoadMovie_Action, so the menu and the button share one path. The
// handler always returns true.
bool wndSkybox::_FileLoadMovie_Action() {
  btnLoadMovie().Push();
  return true;
}
