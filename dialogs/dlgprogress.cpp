#include "dialogs/dlgprogress.h"

#include "platform/gui/controls.h"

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

void dlgProgress::_CreateControls0() {
  AddControl<gui::ProgressBar>("progbar");
  Control<gui::ProgressBar>("progbar").ApplyDesignValues({
      {"Left", 20},
      {"Top", 14},
      {"Width", 280},
      {"Height", 14},
      {"LockLeft", false},
      {"LockTop", false},
      {"LockRight", false},
      {"LockBottom", false},
      {"TabPanelIndex", 0},
      {"Visible", true},
      {"Enabled", true},
      {"AutoDeactivate", true},
      {"HelpTag", ""},
      {"Value", 0},
      {"Maximum", 100},
      {"InitialParent", ""},
  });

  AddControl<gui::StaticText>("txtProgress");
  Control<gui::StaticText>("txtProgress").ApplyDesignValues({
      {"Left", 20},
      {"Top", 40},
      {"Width", 280},
      {"Height", 20},
      {"LockLeft", false},
      {"LockTop", false},
      {"LockRight", false},
      {"LockBottom", false},
      {"TabPanelIndex", 0},
      {"TabIndex", 1},
      {"Visible", true},
      {"Enabled", true},
      {"AutoDeactivate", true},
      {"HelpTag", ""},
      {"Text", "Untitled"},
      {"TextFont", "System"},
      {"TextSize", 11},
      {"Bold", false},
      {"Italic", false},
      {"Underline", false},
      {"TextColor", QColor(0, 0, 0)},
      {"TextAlign", 1},
      {"Multiline", false},
      {"DataSource", ""},
      {"DataField", ""},
      {"InitialParent", ""},
  });
}

void dlgProgress::AddMenuHandlers(gui::Window& /*window*/) {}
