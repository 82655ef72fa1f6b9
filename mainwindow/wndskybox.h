#pragma once
// The main window: the movie, the six faces of the skybox built from it, their previews,
// the filter settings and saving.

#include <array>

#include "platform/gui/folderitem.h"
#include "platform/gui/menu.h"
#include "platform/gui/picture.h"
#include "platform/gui/canvas.h"
#include "platform/gui/editfield.h"
#include "platform/gui/timer.h"
#include "platform/gui/window.h"

namespace gui {
class DragItem;
class Graphics;
}  // namespace gui

class wndSkybox : public gui::Window {
 public:
  static constexpr const char* kClassName = "wndSkybox.wndSkybox";

  wndSkybox();
  ~wndSkybox() override;

  // The classes of the face grid's members and of the Alt-key timer; they add no behaviour.
  class skyPreview : public gui::Canvas {
   public:
    explicit skyPreview(int index) { SetIndex(index); }
  };
  class skySuffix : public gui::EditField {
   public:
    explicit skySuffix(int index) { SetIndex(index); }
  };
  class tmrOptionKey : public gui::Timer {};

  // Properties.
  gui::FolderItemRef inputFile;                      // the movie last accepted
  std::array<gui::PictureRef, 6> SkyImage;           // the faces, by face index
  gui::PictureRef CrossPreview;                      // the faces in a 4 x 3 cross

  // Construction.
  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();

  // Control handlers.
  void btnLoadMovie_Action();
  void sldBlur_ValueChanged();
  void sldSaturation_ValueChanged();
  void chkFlip_Action();
  void TabPanel1_Change();
  void cnvCrossPreview_Paint(gui::Canvas& canvas, gui::Graphics& g);
  void skyPreview_Paint(gui::Canvas& canvas, gui::Graphics& g);
  void sldBloomIntensity_ValueChanged();
  void sldBloomRadius_ValueChanged();
  void tmrOptionKey_Action();
  void sampleOffset_ValueChanged();
  void btnSaveCross_Action();
  void btnSave_Action();

  // Menu items of the window's menu bar, by name.
  gui::MenuItemRef EditMenu();
  gui::MenuItemRef EditSelectAll();
  gui::MenuItemRef UntitledMenu0();
  gui::MenuItemRef EditClear();
  gui::MenuItemRef EditPaste();
  gui::MenuItemRef EditCopy();
  gui::MenuItemRef EditCut();
  gui::MenuItemRef UntitledMenu1();
  gui::MenuItemRef EditUndo();
  gui::MenuItemRef FileMenu();
  std::shared_ptr<gui::AppleMenuItem> AppAbout();
  std::shared_ptr<gui::QuitMenuItem> FileQuit();
  gui::MenuItemRef UntitledSeparator();
  gui::MenuItemRef FileLoadMovie();

  // Window events.
  void AddMenuHandlers(gui::Window& window) override;
  void Event_Close() override;
  void Event_EnableMenuItems() override;
  void Event_Open() override;
  void Event_DragExit(gui::DragItem& item, int action) override;
  bool Event_DragEnter(gui::DragItem& item, int action) override;
  void Event_DropObject(gui::DragItem& item, int action) override;
  bool _FileLoadMovie_Action();

  // The face pipeline.
  void ProcessFrames();
  // Draws p stretched over the canvas c, or an empty sunken box when p is absent. g is
  // the canvas's own drawing surface, which exists only while the canvas paints.
  void DrawImageIntoCanvas(gui::Canvas& c, const gui::PictureRef& p, gui::Graphics& g);
  void setMovie(const gui::FolderItemRef& f);
};

// The open main window, built and shown when none is open.
class wndSkybox* wndSkybox();
