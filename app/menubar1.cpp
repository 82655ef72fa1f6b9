/*
 * Builds the shared menu bar lazily: the first MenuBar1() call creates it, runs Constructor to
 * append the File and Edit menus, and keeps it in _implicitInstance until start-up code resets it
 * at exit. Each item is made from a small name, text and shortcut record, and each menu is found
 * again by its name through Child.
 */
#include "app/menubar1.h"

std::shared_ptr<class MenuBar1> MenuBar1::_implicitInstance;

std::shared_ptr<class MenuBar1> MenuBar1() {
  if (!MenuBar1::_implicitInstance) {
    auto bar = std::make_shared<class MenuBar1>();
    // The bar is filled before it is stored, so callers never get a bar without its menus.
    bar->Constructor();
    MenuBar1::_implicitInstance = bar;
  }
  return MenuBar1::_implicitInstance;
}

namespace {

struct ItemDesign {
  const char* name;
  const char* text;
  const char* shortcut;  // nullptr: a separator, which gets no shortcut at all
};

template <class Item>
gui::MenuItemRef MakeItem(const ItemDesign& design) {
  auto item = std::make_shared<Item>();
  item->Name = design.name;
  item->AutoEnable = true;
  item->Text = design.text;
  if (design.shortcut != nullptr) item->KeyboardShortcut = design.shortcut;
  return item;
}

void AppendMenu(gui::MenuItem& bar, const ItemDesign& design) {
  bar.Append(MakeItem<gui::MenuItem>(design));
}

}  // namespace

void MenuBar1::Constructor() {
  Untitled0();
  Untitled1();
}

void MenuBar1::Untitled0() {
  // The menu has to be appended first, because Child("FileMenu") finds it by that name.
  AppendMenu(*this, {"FileMenu", "&File", ""});
  Child("FileMenu")->Append(MakeItem<gui::MenuItem>({"FileLoadMovie", "Load Movie", "Cmd+O"}));
  Child("FileMenu")->Append(MakeItem<gui::MenuItem>({"UntitledSeparator", "-", nullptr}));
  Child("FileMenu")->Append(MakeItem<gui::QuitMenuItem>({"FileQuit", "&Quit", "Cmd+Q"}));
  // The name AppAbout is what AppAbout() and the About menu handler look the item up by.
  Child("FileMenu")->Append(MakeItem<gui::AppleMenuItem>({"AppAbout", "About Zenithor", ""}));
}

void MenuBar1::Untitled1() {
  AppendMenu(*this, {"EditMenu", "&Edit", ""});
  // An empty shortcut, as for EditClear, is still assigned; only nullptr skips the assignment.
  const ItemDesign items[] = {
      {"EditUndo", "&Undo", "Cmd+Z"},   {"UntitledMenu1", "-", nullptr},
      {"EditCut", "Cu&t", "Cmd+X"},     {"EditCopy", "&Copy", "Cmd+C"},
      {"EditPaste", "&Paste", "Cmd+V"}, {"EditClear", "&Delete", ""},
      {"UntitledMenu0", "-", nullptr},  {"EditSelectAll", "Select &All", "Cmd+A"},
  };
  for (const ItemDesign& item : items) Child("EditMenu")->Append(MakeItem<gui::MenuItem>(item));
}
