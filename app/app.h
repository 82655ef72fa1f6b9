#pragma once
// The application object: enables the About item, hands files opened with the
// application to the main window, and shows the about box.

#include "platform/gui/application.h"
#include "platform/gui/menu.h"

class App : public gui::Application {
 public:
  void Event_EnableMenuItems() override;
  void Event_OpenDocument(gui::FolderItemRef item) override;
  bool _AppAbout_Action();
};

// The registered application object.
class App* App();
// The About item, found by name anywhere below the application's menu bar.
std::shared_ptr<gui::AppleMenuItem> AppAbout();
