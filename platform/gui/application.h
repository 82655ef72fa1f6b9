#pragma once
// The application object, the event loop and the framework's life.
//
//   gui::InitializeFramework(argc, argv);
//   gui::RegisterApplication(new App);
//   ... build the first window ...
//   gui::RunEventLoop();
//   gui::ReleaseWindows();
//   return gui::EndFramework();

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <map>

#include "platform/gui/folderitem.h"
#include "platform/gui/menu.h"

namespace gui {

class Application : public QObject, public MenuHost {
 public:
  Application() = default;
  ~Application() override;

  virtual void Event_EnableMenuItems() {}
  // A file handed to the application: given on the command line or sent by the desktop.
  virtual void Event_OpenDocument(FolderItemRef /*file*/) {}

  void SetMenuBar(MenuItemRef bar) { menuBar_ = std::move(bar); }
  MenuItemRef MenuBar() const { return menuBar_; }
  // Binds a menu handler to an item name; windows' own handlers come first.
  void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
  std::function<bool()> MenuHandler(const QString& itemName) const override;
  void RunEnableMenuItems() override;

 private:
  MenuItemRef menuBar_;
  std::map<QString, std::function<bool()>> menuHandlers_;
};

// How many programs may run on one display for one user.
enum class Instances {
  // Every start runs (test programs, several of them side by side).
  Each,
  // One: a later start hands its files to the program that runs (they reach its
  // Event_OpenDocument, and its windows come to the front) and ends at once with
  // status 0, inside InitializeFramework, before it builds anything.
  OnePerDisplay,
};

// Starts the framework once: the QApplication with the Fusion style (a tap of Alt does
// not enter the menu bar, Alt is the Option key). Every argument after the program's
// name is a file to hand to Event_OpenDocument; no option is parsed, so Qt's own
// options are not taken either. Needs a display; a later call does nothing.
void InitializeFramework(int& argc, char** argv, Instances instances = Instances::Each);

// Makes `app` the application object; the framework owns it from now on and deletes it
// in EndFramework (or when another is registered).
void RegisterApplication(Application* app);
Application* CurrentApplication();

// Runs the event loop until Quit. Once it runs, the files of the command line and the
// desktop's file-open events reach the application's Event_OpenDocument, one per pass
// of the loop, in the order they came. Returns the exit status.
int RunEventLoop();

// Ends the event loop with `code` as the exit status. Only the first request counts;
// later ones (a window's Close asking again) are harmless. Before the loop runs, it
// makes RunEventLoop return at once.
void Quit(int code = 0);

// The default handling of an exception that escaped the program: a message box naming
// it, a non-zero exit status, and the end of the event loop. Only the first exception is
// shown; later ones end the loop quietly.
void HandleUnhandledException(std::exception_ptr error);

// Runs `handler` as the framework runs an event handler: an exception escaping it goes
// to HandleUnhandledException and goes no further.
void RunHandler(const std::function<void()>& handler);

// Lets the framework run its background tasks: pending events are processed once, but
// only background work runs: repaints, redraws, the movie player's frames and sound,
// deferred deletes. User input (mouse, keys, wheel, shortcuts, drags and drops, a close
// request from the window manager) that arrives meanwhile is ignored, as a window-modal
// sheet ignores it; Timer controls skip their ticks and files handed to the application
// wait. So no handler of a window runs inside the work that called this.
void RunBackgroundTasks();
// The same, repeated until `done` holds or `timeoutMs` has passed; returns whether it
// holds.
bool RunBackgroundTasksUntil(const std::function<bool()>& done, int timeoutMs);
// True while RunBackgroundTasks runs.
bool InBackgroundTasks();

// Closes every open window (raising their Event_Close) and destroys them.
void ReleaseWindows();

// Ends the framework (the application object is deleted) and returns the exit status.
int EndFramework();

// The exit status so far: the code of the first Quit, or 1 after an unhandled exception.
int ExitStatus();

}  // namespace gui
