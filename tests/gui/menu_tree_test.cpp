// The menu tree: lookups by name, order, parents and the kinds.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gui/menu.h"
#include "tests/gui/menu_fixture.h"

namespace {

using gui::MenuItem;
using gui::MenuItemKind;
using gui::MenuItemRef;

// FindItem searches the whole subtree below the item it is called on, menus included, while Child
// looks only one level down. Parent returns a raw pointer, so it is compared with get().
TEST(MenuTree, FindItemReachesEveryDepthButChildOnlyDirectChildren) {
  const MenuItemRef bar = menutest::ProgramLikeBar();
  const MenuItemRef edit = bar->Child("EditMenu");
  ASSERT_TRUE(edit);

  const MenuItemRef selectAll = bar->FindItem("EditSelectAll");
  ASSERT_TRUE(selectAll);
  EXPECT_EQ(selectAll, edit->Child("EditSelectAll"));
  EXPECT_EQ(selectAll->Parent(), edit.get());
  EXPECT_EQ(edit->Parent(), bar.get());

  EXPECT_FALSE(bar->Child("EditSelectAll")) << "Child must not look below direct children";
  EXPECT_FALSE(bar->FindItem("NoSuchItem"));
  EXPECT_FALSE(edit->FindItem("FileQuit")) << "FindItem looks only below the item asked";
  EXPECT_EQ(bar->FindItem("EditMenu"), edit);
}

// The four File items come back in append order. The separator keeps the Plain kind but reports
// IsSeparator, and any index outside 0 to Count minus 1 throws out_of_range, as 4 and -1 show.
TEST(MenuTree, ItemsKeepAppendOrderAndKinds) {
  const MenuItemRef file = menutest::ProgramLikeBar()->Child("FileMenu");
  ASSERT_EQ(file->Count(), 4);
  const struct {
    const char* name;
    MenuItemKind kind;
    bool separator;
  } expected[] = {
      {"FileLoadMovie", MenuItemKind::Plain, false},
      {"UntitledSeparator", MenuItemKind::Plain, true},
      {"FileQuit", MenuItemKind::Quit, false},
      {"AppAbout", MenuItemKind::ApplicationMenu, false},
  };
  for (int i = 0; i < file->Count(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(file->Item(i)->Name, expected[i].name);
    EXPECT_EQ(file->Item(i)->Kind(), expected[i].kind);
    EXPECT_EQ(file->Item(i)->IsSeparator(), expected[i].separator);
  }
  EXPECT_THROW(file->Item(4), std::out_of_range);
  EXPECT_THROW(file->Item(-1), std::out_of_range);
}

// Append refuses null, an item that already has a parent, and an ancestor appended under its own
// descendant. Each refused call leaves the counts and the parent link as they were.
TEST(MenuTree, AppendRefusesItemsThatWouldBreakTheTree) {
  auto menu = std::make_shared<MenuItem>();
  auto other = std::make_shared<MenuItem>();
  auto item = std::make_shared<MenuItem>();
  menu->Append(item);

  EXPECT_THROW(menu->Append(nullptr), std::invalid_argument);
  EXPECT_THROW(other->Append(item), std::invalid_argument) << "an item has one parent";
  EXPECT_THROW(item->Append(menu), std::invalid_argument) << "a menu inside its own item";
  EXPECT_EQ(menu->Count(), 1);
  EXPECT_EQ(other->Count(), 0);
  EXPECT_EQ(item->Parent(), menu.get());
}

}  // namespace
