// Saving the faces into a folder and the cross as one file, as PNG.

#include "mainwindow/wndskybox.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "platform/png/pngu.h"

// Each of the six faces goes to the base name plus its face suffix plus ".png" in the chosen
// folder; a failed save is reported and the loop moves on, so one failure does not stop the rest.
void wndSkybox::btnSave_Action() {
  const gui::FolderItemRef folder = gui::Responder().SelectFolder();
  // Cancelling, or choosing something that is not a directory, returns with nothing written.
  if (!folder || !folder->Directory()) return;
  if (!folder->IsWriteable()) {
    gui::MsgBox("Error! Can't write to folder: " + folder->Name());
    return;
  }
  for (int i = 0; i < 6; ++i) {
    const QString name = fldBaseName().Text() + skySuffix(i).Text() + ".png";
    const gui::FolderItemRef file = folder->Child(name);
    if (!PNGu::SavePicture(file, SkyImage[i], 0.0f)) {
      gui::MsgBox("Error! Could not save file: " + file->Name());
    }
    gui::RunBackgroundTasks();
  }
}

void wndSkybox::btnSaveCross_Action() {
  const QString proposed = fldBaseName().Text() + "_cross.png";
  const gui::FolderItemRef file = gui::Responder().GetSaveFolderItem("image/png", proposed);
  // Cancelling the save dialog writes nothing.
  if (!file) return;
  if (!PNGu::SavePicture(file, CrossPreview, 0.0f)) {
    gui::MsgBox("Error! Could not save file: " + file->Name());
  }
}
