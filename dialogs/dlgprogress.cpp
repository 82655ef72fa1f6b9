/*
 * Builds the progress sheet, a hidden 320 x 80 window that cannot be resized, with a 0 to 100 bar
 * above one line of text.
 */
#include "dialogs/dlgprogress.h"

#include "app/design.h"
#include "platform/gui/controls.h"

// Looks the sheet up by its class name, so callers reuse the open instance instead of stacking new
// ones.
class dlgProgress* dlgProgress() {
  return gui::OpenInstance<class dlgProgress>(dlgProgress::kClassName);
}

void dlgProgress::Layout() {
  ApplyDesignValues({
      {"Width", 320},
      {"Height", 80},
      {"MinWidth", 64},
      {"MinHeight", 64},
      {"MaxWidth", 32000},
      {"MaxHeight", 32000},
      {"Placement", 0},
      {"Frame", 8},
      {"Title", "Progress"},
      {"Visible", false},
      {"Resizeable", false},
      {"LiveResize", true},
      {"CloseButton", true},
      {"MinimizeButton", true},
      {"MaximizeButton", false},
      {"FullScreen", false},
      {"MenuBarVisible", true},
      {"Composite", false},
      {"HasBackColor", false},
      {"BackColor", QColor(0xFF, 0xFF, 0xFF)},
      {"MacProcID", 0},
  });
}

void dlgProgress::CreateControls() { _CreateControls0(); }

// The control pointers are stored so that progbar() and txtProgress() can hand out references.
// Both controls sit at x 20 and are 280 wide, with the bar at y 14 and the text at y 40.
void dlgProgress::_CreateControls0() {
  using namespace design;

  progbar_ = &AddControl<gui::ProgressBar>("progbar");
  progbar_->ApplyDesignValues(
      Join({Place(20, 14, 280, 14, 0), ProgressBarValues(0, 100), Parent("")}));

  txtProgress_ = &AddControl<gui::StaticText>("txtProgress");
  txtProgress_->ApplyDesignValues(
      Join({Place(20, 40, 280, 20, 0, 1), Label("Untitled", 1, 11), Parent("")}));
}

// The sheet adds no menu handlers.
void dlgProgress::AddMenuHandlers(gui::Window& /*window*/) {}
