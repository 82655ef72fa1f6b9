#pragma once
// The keyboard, the system colours, the screens and the web browser.

#include <QColor>
#include <QString>

namespace gui {

struct Keyboard {
  // True while an Alt key (our Option key) is held down at the moment of the call, asked
  // of the window system, not taken from the event being handled.
  static bool AsyncOptionKey();
};

// Colours of the current palette: window background, bevel light and dark edges, and the
// selection highlight.
QColor FillColor();
QColor LightBevelColor();
QColor DarkBevelColor();
QColor HighlightColor();

// Opens a web address in the desktop's browser. Only http and https addresses are
// opened; anything else is ignored, so a text cannot make the desktop run a program or
// open a local file. Reports nothing.
void ShowURL(const QString& url);

struct ScreenInfo {
  int Width = 0;
  int Height = 0;
};
// The full size of a screen in pixels (menu bars and panels included): 0 is the primary
// screen, then the others in the window system's order. An index with no screen gives
// the primary screen's size.
ScreenInfo Screen(int index);

}  // namespace gui
