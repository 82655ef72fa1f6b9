// The Edit items on the focused line edit: enabled only when they can act, and doing
// what a user expects when chosen from the menu.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QTest>

#include "platform/gui/menu.h"
#include "tests/gui/menu_fixture.h"

namespace {

using menutest::ActionTitled;
using menutest::MenuTitled;

// The captions in their menu order, so EnabledEditItems returns them in the order that the
// expected lists follow.
const QStringList kEditCaptions = {"&Undo", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All"};

// No application host is passed, so only the window host and the built-in edit behaviour act. The
// clipboard is cleared so that Paste starts disabled, and the field is focused because the edit
// items act on the focused line edit.
struct MenuEditTest : ::testing::Test {
  gui::MenuItemRef bar = menutest::ProgramLikeBar();
  menutest::StubHost windowHost;
  menutest::MenuWindow w;

  void SetUp() override {
    gui::InstallMenuBar(w.window, bar, windowHost, nullptr);
    QGuiApplication::clipboard()->clear();
    w.field->setText("hello world");  // also empties the undo history
    ASSERT_NO_FATAL_FAILURE(menutest::FocusOn(w.field));
  }

  QMenu* Edit() { return MenuTitled(w.window, "&Edit"); }

  // Opens the Edit menu and lists the captions of the enabled edit items.
  QStringList EnabledEditItems() {
    QStringList enabled;
    menutest::OpenMenu(Edit());
    for (const QString& caption : kEditCaptions) {
      if (ActionTitled(Edit(), caption)->isEnabled()) enabled << caption;
    }
    Edit()->close();
    return enabled;
  }

  // Choose refuses to click a disabled item, then waits up to 2000 ms for the menu to hide before
  // returning to the test's checks.
  void Choose(const QString& caption) {
    ASSERT_NO_FATAL_FAILURE(menutest::OpenMenu(Edit()));
    QAction* action = ActionTitled(Edit(), caption);
    ASSERT_TRUE(action->isEnabled()) << caption.toStdString();
    ASSERT_NO_FATAL_FAILURE(menutest::ClickAction(Edit(), action));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Edit()->isVisible(); }, 2000));
  }
};

// With "hello" selected, Undo stays off because setText emptied the history, and Paste stays off
// because the clipboard is empty. Read-only leaves only Copy and Select All. Password mode drops
// Cut and Copy but keeps Paste and Delete. An empty field offers only Paste, and typing "x" adds
// Undo and Select All.
TEST_F(MenuEditTest, ItemsAreEnabledOnlyWhenTheyCanAct) {
  EXPECT_EQ(EnabledEditItems(), QStringList({"Select &All"})) << "no selection, no clipboard";

  w.field->setSelection(0, 5);
  EXPECT_EQ(EnabledEditItems(), QStringList({"Cu&t", "&Copy", "&Delete", "Select &All"}));

  QGuiApplication::clipboard()->setText("sky");
  w.field->setReadOnly(true);
  EXPECT_EQ(EnabledEditItems(), QStringList({"&Copy", "Select &All"})) << "read-only field";

  w.field->setReadOnly(false);
  w.field->setEchoMode(QLineEdit::Password);
  EXPECT_EQ(EnabledEditItems(), QStringList({"&Paste", "&Delete", "Select &All"}))
      << "a password field gives no text away";
  w.field->setEchoMode(QLineEdit::Normal);

  w.field->setText("");
  EXPECT_EQ(EnabledEditItems(), QStringList({"&Paste"})) << "empty field, text on the clipboard";

  w.field->insert("x");
  EXPECT_EQ(EnabledEditItems(), QStringList({"&Undo", "&Paste", "Select &All"}));

  w.tabs->setCurrentIndex(1);
  ASSERT_NO_FATAL_FAILURE(menutest::FocusOn(w.slider));
  EXPECT_EQ(EnabledEditItems(), QStringList()) << "no line edit has the focus";
}

// Trace: Copy of "world" leaves the text unchanged; Cut of "hello " leaves "world"; Paste at 5
// gives "worldhello "; Delete of the first five characters gives "hello " and leaves the clipboard
// alone; Undo restores "worldhello ". The second field never changes.
TEST_F(MenuEditTest, ChosenItemsEditTheFocusedField) {
  Choose("Select &All");
  EXPECT_EQ(w.field->selectedText(), "hello world");

  w.field->setSelection(6, 5);
  Choose("&Copy");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "world");
  EXPECT_EQ(w.field->text(), "hello world");

  w.field->setSelection(0, 6);
  Choose("Cu&t");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello ");
  EXPECT_EQ(w.field->text(), "world");

  w.field->setCursorPosition(5);
  Choose("&Paste");
  EXPECT_EQ(w.field->text(), "worldhello ");

  w.field->setSelection(0, 5);
  Choose("&Delete");
  EXPECT_EQ(w.field->text(), "hello ");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello ") << "Delete leaves the clipboard";

  Choose("&Undo");
  EXPECT_EQ(w.field->text(), "worldhello ");
  EXPECT_TRUE(w.field->hasFocus());
  EXPECT_EQ(w.otherField->text(), "") << "only the focused field is edited";
}

// A bound handler makes Select All enabled even on an empty field, and it runs in place of the
// built-in action, so no selection appears.
TEST_F(MenuEditTest, AHandlerBoundToAnEditItemTakesItsPlace) {
  int handled = 0;
  windowHost.handlers["EditSelectAll"] = [&] { return ++handled, true; };
  w.field->setText("");  // Select All could not act on the field, but the handler can.
  Choose("Select &All");
  EXPECT_EQ(handled, 1);
  EXPECT_FALSE(w.field->hasSelectedText());
}

}  // namespace
