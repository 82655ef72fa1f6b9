/*
 * Maps menu item names to edit commands and applies them to a line edit. RunEditCommand checks
 * EditCommandCanAct first, so the enabling pass and the command share one rule. A command does
 * nothing on a null field or when it could change nothing.
 */
#include "platform/gui/menu_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace gui {

EditCommand EditCommandNamed(const QString& itemName) {
  static const struct {
    const char* name;
    EditCommand command;
  } kNamed[] = {
      {"EditUndo", EditCommand::Undo},   {"EditCut", EditCommand::Cut},
      {"EditCopy", EditCommand::Copy},   {"EditPaste", EditCommand::Paste},
      {"EditClear", EditCommand::Clear}, {"EditSelectAll", EditCommand::SelectAll},
  };
  // Names are compared exactly, with case, and the first match wins.
  for (const auto& named : kNamed) {
    if (itemName == QLatin1String(named.name)) return named.command;
  }
  return EditCommand::None;
}

bool EditCommandCanAct(EditCommand command, const QLineEdit* field) {
  if (field == nullptr) return false;
  const bool editable = !field->isReadOnly();
  // A password field never gives its text away (QLineEdit copies nothing from it).
  const bool revealsText = field->echoMode() == QLineEdit::Normal;
  switch (command) {
    case EditCommand::None:
      return false;
    case EditCommand::Undo:
      return editable && field->isUndoAvailable();
    case EditCommand::Cut:
      return editable && revealsText && field->hasSelectedText();
    case EditCommand::Copy:
      return revealsText && field->hasSelectedText();
    case EditCommand::Paste:
      // Only the clipboard's text counts, so paste is offered whenever the clipboard holds any
      // text.
      return editable && !QGuiApplication::clipboard()->text().isEmpty();
    case EditCommand::Clear:
      return editable && field->hasSelectedText();
    case EditCommand::SelectAll:
      // Selecting all changes only the selection, so it is allowed in a read-only field too.
      return !field->text().isEmpty();
  }
  return false;
}

void RunEditCommand(EditCommand command, QLineEdit* field) {
  if (!EditCommandCanAct(command, field)) return;
  switch (command) {
    case EditCommand::None:
      break;
    case EditCommand::Undo:
      field->undo();
      break;
    case EditCommand::Cut:
      field->cut();
      break;
    case EditCommand::Copy:
      field->copy();
      break;
    case EditCommand::Paste:
      field->paste();
      break;
    case EditCommand::Clear:
      // With a selection, del() removes exactly the selection (and can be undone).
      field->del();
      break;
    case EditCommand::SelectAll:
      field->selectAll();
      break;
  }
}

}  // namespace gui
