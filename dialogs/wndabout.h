#pragma once
// The about box: a window without frame or title bar showing the about picture cut out
// by its mask, with the about text and a link to the maker's web address over it. A
// mouse release anywhere on it closes it; a release over the link opens the address.

#include <QDate>
#include <functional>

#include "platform/coreimage/cgimage.h"
#include "platform/gui/picture.h"
#include "platform/gui/window.h"

namespace gui {
class Graphics;
class StaticText;
}  // namespace gui

class wndAbout : public gui::Window {
 public:
  static constexpr const char* kClassName = "wndAbout.wndAbout";

  // The about picture (set when the window opens; drawn plainly when the masked drawing
  // fails) and the same picture with the mask as its transparency.
  gui::PictureRef pic;
  coreimage::CGImageRef cgPic;

  // Construction.
  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();
  void AddMenuHandlers(gui::Window& window) override;

  // Label handlers.
  void StaticText1_Open();
  void StaticText2_MouseEnter();
  void StaticText2_MouseExit();
  bool StaticText2_MouseDown(int x, int y);
  void StaticText2_MouseUp(int x, int y);
  void StaticText2_MouseDrag(int x, int y);

  // Window events.
  void Event_Open() override;
  void Event_Paint(gui::Graphics& g) override;
  bool Event_MouseDown(int x, int y) override;
  void Event_MouseUp(int x, int y) override;

  // The labels, kept as they are created; valid from construction on.
  gui::StaticText& StaticText1() const { return *StaticText1_; }
  gui::StaticText& StaticText2() const { return *StaticText2_; }

 private:
  gui::StaticText* StaticText1_ = nullptr;
  gui::StaticText* StaticText2_ = nullptr;

  // Label-relative (x, y) of the link label is over the link: right of and below the
  // label's top-left corner, within the window's current width and height.
  bool OverLink(int x, int y) const;
};

// The open about window, or a new one (shown) when none is open.
class wndAbout* wndAbout();

// The about picture (resource 168) and its mask (resource 169, black keeps), read from
// the application's resources on first use and shared by every about window of the run.
// Nil while the resources hold no such picture; the next call then asks again.
gui::PictureRef AboutBox();
gui::PictureRef AboutBox_mask();
// Lets go of both pictures; at the end of the program, before the framework ends.
void ReleaseAboutBoxPictures();

// The date the about text takes its year from. Tests install a fixed date; nil restores
// the system clock. Returns the source it replaces.
using AboutDateSource = std::function<QDate()>;
AboutDateSource SetAboutDateSource(AboutDateSource source);
