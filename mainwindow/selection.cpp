// Choosing a movie: the load button and its Alt-key caption, and files dropped on the window.

#include "app/movietypes.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/dragitem.h"
#include "platform/gui/graphics.h"
#include "platform/gui/system.h"

void wndSkybox::btnLoadMovie_Action() {
  // The key is read now, whatever the caption shows: it may lag by one timer period.
  const gui::FileTypeRef filter =
      gui::Keyboard::AsyncOptionKey() ? MovieTypes::AnyFile() : MovieTypes::QuicktimeFile();
  const gui::FolderItemRef f =
      gui::Responder().OpenDialog("Load Movie", "Select a movie file...", filter->ToText());
  if (f) setMovie(f);
}

void wndSkybox::tmrOptionKey_Action() {
  btnLoadMovie().SetCaption(gui::Keyboard::AsyncOptionKey() ? "Load Any File..." : "Load Movie...");
}

void wndSkybox::Event_Open() { AcceptFileDrop("anything"); }

bool wndSkybox::Event_DragEnter(gui::DragItem& /*item*/, int /*action*/) {
  gui::Graphics g = WindowGraphics();
  g.ForeColor = gui::HighlightColor();
  g.PenWidth = 4;
  g.PenHeight = 4;
  g.DrawRect(0, 0, Width(), Height());
  return false;
}

void wndSkybox::Event_DragExit(gui::DragItem& /*item*/, int /*action*/) { Refresh(true); }

void wndSkybox::Event_DropObject(gui::DragItem& item, int /*action*/) {
  // The framework takes the drag's frame away once the drop is handled.
  if (item.FolderItemAvailable()) setMovie(item.FolderItem());
}
