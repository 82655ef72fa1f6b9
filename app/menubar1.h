#pragma once
// The program's one menu bar, File and Edit, shared by the application and the main window.

#include <memory>

#include "platform/gui/menu.h"

class MenuBar1 : public gui::MenuBar {
 public:
  // Fills a new bar with its two menus.
  void Constructor();
  void Untitled0();  // the File menu
  void Untitled1();  // the Edit menu

  // The shared instance; empty until the first call of MenuBar1(), released at the end.
  static std::shared_ptr<MenuBar1> _implicitInstance;
};

// The shared menu bar, built on the first call.
std::shared_ptr<class MenuBar1> MenuBar1();
