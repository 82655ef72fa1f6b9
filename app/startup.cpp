/*
 * Starts and ends the program in a fixed order. The file types come before the application object,
 * the menu bar is attached before the application is registered, and the About handler is added
 * only once App() can find it; then the main window is made and the event loop runs. An exception
 * from any of these steps goes to the framework's handler, and the release runs afterwards.
 */
#include "app/startup.h"

#include "app/app.h"
#include "app/imagetypes.h"
#include "app/menubar1.h"
#include "app/movietypes.h"
#include "dialogs/wndabout.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/application.h"
#include "platform/gui/identity.h"

void _InitFileTypes() {
  MovieTypes::_Initialize();
  ImageTypes::_Initialize();
}

void _NewAppInstance() {
  auto* app = new class App();  // the framework owns it from here on
  app->SetMenuBar(MenuBar1());
  gui::RegisterApplication(app);
}

void _ApplicationAddMenuHandlers() {
  App()->AddMenuHandler("AppAbout", [] { return App()->_AppAbout_Action(); });
}

// Calling wndSkybox() creates the main window; its result is not needed here.
void _MakeDefaultView() { wndSkybox(); }

int _Main(int argc, char** argv) {
  gui::InitializeFramework(argc, argv, gui::Instances::OnePerDisplay);
  gui::SetApplicationIdentity(QStringLiteral("Zenithor"), QStringLiteral(":/app/zenithor.png"));
  try {
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();
    gui::RunEventLoop();
  } catch (...) {
    gui::HandleUnhandledException(std::current_exception());
  }

  // Release, in this order: the about pictures, the windows, the menu bar, the file types.
  ReleaseAboutBoxPictures();
  gui::ReleaseWindows();
  MenuBar1::_implicitInstance.reset();
  MovieTypes::pQuicktimeFile.reset();
  MovieTypes::pAnyFile.reset();
  ImageTypes::pPng.reset();
  return gui::EndFramework();
}
