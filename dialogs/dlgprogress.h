#pragma once
// The progress sheet shown within the main window while the faces are built: a bar and
// one line of text, both set by the run. No buttons, no handlers, no state of its own.

#include "platform/gui/window.h"

class dlgProgress : public gui::Window {
 public:
  static constexpr const char* kClassName = "dlgProgress.dlgProgress";

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();
  void AddMenuHandlers(gui::Window& window) override;
};

// The open progress sheet, or a new one (hidden) when none is open.
class dlgProgress* dlgProgress();
