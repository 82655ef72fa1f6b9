#pragma once
// The standard Edit commands of the menu bar, acting on a line edit. Private to menu_bar.cpp.

#include <QString>

class QLineEdit;

namespace gui {

enum class EditCommand { None, Undo, Cut, Copy, Paste, Clear, SelectAll };

// The command of the item called `itemName` (EditUndo, EditCut, EditCopy, EditPaste,
// EditClear, EditSelectAll); None for every other name.
EditCommand EditCommandNamed(const QString& itemName);

// True when `command` would change something in `field` now. False for a null field.
bool EditCommandCanAct(EditCommand command, const QLineEdit* field);

// Runs `command` on `field` when it can act; otherwise does nothing.
void RunEditCommand(EditCommand command, QLineEdit* field);

}  // namespace gui
