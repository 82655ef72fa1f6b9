#pragma once
// The progress sheet shown within the main window while the faces are built: a bar and
// one line of text, both set by the run. No buttons, no handlers, no state of its own.

#include "platform/gui/window.h"

namespace gui {
class ProgressBar;
class StaticText;
}  // namespace gui

class dlgProgress : public gui::Window {
 public:
  static constexpr const char* kClassName = "dlgProgress.dlgProgress";

  // The controls, kept as they are created; valid from construction on.
  gui::ProgressBar& progbar() const { return *progbar_; }
  gui::StaticText& txtProgress() const { return *txtProgress_; }

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();
  void AddMenuHandlers(gui::Window& window) override;

 private:
  gui::ProgressBar* progbar_ = nullptr;
  gui::StaticText* txtProgress_ = nullptr;
};

// The open progress sheet, or a new one (hidden) when none is open.
class dlgProgress* dlgProgress();
