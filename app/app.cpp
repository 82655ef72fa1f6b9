/*
 * Enables the About item, sends opened files to the main window's setMovie, and shows the about
 * box modally.
 */
#include "app/app.h"

#include "dialogs/wndabout.h"
#include "mainwindow/wndskybox.h"

class App* App() {
  // Relies on the registered application being the App that _NewAppInstance creates.
  return static_cast<class App*>(gui::CurrentApplication());
}

std::shared_ptr<gui::AppleMenuItem> AppAbout() {
  return std::dynamic_pointer_cast<gui::AppleMenuItem>(App()->MenuBar()->FindItem("AppAbout"));
}

void App::Event_EnableMenuItems() { AppAbout()->Enable(); }

void App::Event_OpenDocument(gui::FolderItemRef item) { wndSkybox()->setMovie(item); }

bool App::_AppAbout_Action() {
  wndAbout()->ShowModal();
  return false;
}
