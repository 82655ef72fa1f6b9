// The shared menu bar: its items, captions, shortcuts, kinds and order.

#include <gtest/gtest.h>

#include "app/menubar1.h"

namespace {

// One expected item: which menu holds it, then its name, caption, shortcut and kind.
struct Row {
  const char* menu;  // nullptr: a menu on the bar
  const char* name;
  const char* caption;
  const char* shortcut;  // nullptr: none given at all (separators)
  gui::MenuItemKind kind;
};

constexpr gui::MenuItemKind kPlain = gui::MenuItemKind::Plain;

// Rows appear in bar order. Within each menu they must match the items by position, so the table's
// order is the menus' order.
const Row kTable[] = {
    {nullptr, "FileMenu", "&File", "", kPlain},
    {"FileMenu", "FileLoadMovie", "Load Movie", "Cmd+O", kPlain},
    {"FileMenu", "UntitledSeparator", "-", nullptr, kPlain},
    {"FileMenu", "FileQuit", "&Quit", "Cmd+Q", gui::MenuItemKind::Quit},
    {"FileMenu", "AppAbout", "About Zenithor", "", gui::MenuItemKind::ApplicationMenu},
    {nullptr, "EditMenu", "&Edit", "", kPlain},
    {"EditMenu", "EditUndo", "&Undo", "Cmd+Z", kPlain},
    {"EditMenu", "UntitledMenu1", "-", nullptr, kPlain},
    {"EditMenu", "EditCut", "Cu&t", "Cmd+X", kPlain},
    {"EditMenu", "EditCopy", "&Copy", "Cmd+C", kPlain},
    {"EditMenu", "EditPaste", "&Paste", "Cmd+V", kPlain},
    {"EditMenu", "EditClear", "&Delete", "", kPlain},
    {"EditMenu", "UntitledMenu0", "-", nullptr, kPlain},
    {"EditMenu", "EditSelectAll", "Select &All", "Cmd+A", kPlain},
};

TEST(MenuBar1Test, BuiltOnceAndShared) {
  // Expects the bar not yet built; every test resets _implicitInstance at its end so the next
  // starts without one.
  EXPECT_FALSE(MenuBar1::_implicitInstance);
  const auto first = MenuBar1();
  // Repeated calls return the one shared bar, which is also what _implicitInstance holds.
  EXPECT_EQ(first, MenuBar1());
  EXPECT_EQ(first, MenuBar1::_implicitInstance);
  MenuBar1::_implicitInstance.reset();
}

TEST(MenuBar1Test, ItemsFollowTheTableInOrder) {
  const auto bar = MenuBar1();
  ASSERT_EQ(bar->Count(), 2);
  // Count the rows seen in each menu; the final Count checks show no item exists beyond the table.
  int fileIndex = 0;
  int editIndex = 0;
  for (const Row& row : kTable) {
    SCOPED_TRACE(row.name);
    gui::MenuItemRef item;
    if (row.menu == nullptr) {
      // A row with no menu is a top-level menu: File at bar index 0, Edit at 1.
      item = bar->Item(QString(row.name) == "FileMenu" ? 0 : 1);
    } else if (QString(row.menu) == "FileMenu") {
      item = bar->Child("FileMenu")->Item(fileIndex++);
    } else {
      item = bar->Child("EditMenu")->Item(editIndex++);
    }
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name, row.name);
    EXPECT_EQ(item->Text, row.caption);
    EXPECT_EQ(item->KeyboardShortcut, row.shortcut == nullptr ? "" : row.shortcut);
    EXPECT_EQ(item->Kind(), row.kind);
    // Every item, separators included, is set to enable itself automatically.
    EXPECT_TRUE(item->AutoEnable);
    // Any item is found by its name from the bar.
    EXPECT_EQ(bar->FindItem(row.name), item);
  }
  EXPECT_EQ(bar->Child("FileMenu")->Count(), fileIndex);
  EXPECT_EQ(bar->Child("EditMenu")->Count(), editIndex);
  MenuBar1::_implicitInstance.reset();
}

TEST(MenuBar1Test, QuitComesBeforeAboutAndDeleteHasNoShortcut) {
  const auto file = MenuBar1()->Child("FileMenu");
  // Both start at -1; if either item is missing, the order check below cannot pass for the wrong
  // reason.
  int quit = -1;
  int about = -1;
  for (int i = 0; i < file->Count(); ++i) {
    if (file->Item(i)->Name == "FileQuit") quit = i;
    if (file->Item(i)->Name == "AppAbout") about = i;
  }
  EXPECT_LT(quit, about);
  const auto edit = MenuBar1()->Child("EditMenu");
  for (int i = 0; i < edit->Count(); ++i) {
    const auto item = edit->Item(i);
    // Separators carry no shortcut and are skipped; of the rest, only EditClear may lack one.
    if (item->IsSeparator()) continue;
    EXPECT_EQ(item->KeyboardShortcut.isEmpty(), item->Name == "EditClear")
        << item->Name.toStdString();
  }
  MenuBar1::_implicitInstance.reset();
}

}  // namespace
