#pragma once
// Message boxes and file dialogs. Every one goes through one replaceable responder:
// the default shows the real dialog; tests install one that answers and records.

#include <QString>
#include <memory>

#include "platform/gui/folderitem.h"

namespace gui {

class DialogResponder {
 public:
  virtual ~DialogResponder() = default;
  // A modal message box; returns when the user dismisses it.
  virtual void MsgBox(const QString& text) = 0;
  // An open dialog filtered by the registered file type `filterTypeName`;
  // nil when cancelled.
  virtual FolderItemRef OpenDialog(const QString& title, const QString& prompt,
                                   const QString& filterTypeName) = 0;
  // A folder dialog; nil when cancelled.
  virtual FolderItemRef SelectFolder() = 0;
  // A save dialog for the registered file type `fileTypeName` proposing `proposedName`;
  // nil when cancelled.
  virtual FolderItemRef GetSaveFolderItem(const QString& fileTypeName,
                                          const QString& proposedName) = 0;
};

// The responder in use (the real dialogs unless one was installed).
DialogResponder& Responder();
// Installs `responder` (nil restores the real dialogs); returns the one it replaces.
std::unique_ptr<DialogResponder> SetResponder(std::unique_ptr<DialogResponder> responder);

void MsgBox(const QString& text);

}  // namespace gui
