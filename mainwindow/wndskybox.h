#pragma once
// The main window: the movie, the six faces of the skybox built from it, their previews,
// the filter settings and saving.

#include <array>

#include "platform/gui/canvas.h"
#include "platform/gui/editfield.h"
#include "platform/gui/folderitem.h"
#include "platform/gui/menu.h"
#include "platform/gui/picture.h"
#include "platform/gui/timer.h"
#include "platform/gui/window.h"

namespace gui {
class CheckBox;
class DragItem;
class Graphics;
class PushButton;
class Slider;
class StaticText;
class TabPanel;
}  // namespace gui

namespace movie {
class MoviePlayer;
}  // namespace movie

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
  gui::FolderItemRef inputFile;             // the movie last accepted
  std::array<gui::PictureRef, 6> SkyImage;  // the faces, by face index
  gui::PictureRef CrossPreview;             // the faces in a 4 x 3 cross

  // The controls, kept as they are created; valid from construction on. skyPreview and
  // skySuffix take a face index, 0 to 5.
  gui::PushButton& btnLoadMovie() const { return *btnLoadMovie_; }
  gui::StaticText& txtMovieName() const { return *txtMovieName_; }
  gui::Slider& sldBlur() const { return *sldBlur_; }
  gui::StaticText& StaticText2() const { return *StaticText2_; }
  gui::StaticText& StaticText3() const { return *StaticText3_; }
  gui::Slider& sldSaturation() const { return *sldSaturation_; }
  gui::CheckBox& chkFlip() const { return *chkFlip_; }
  gui::TabPanel& TabPanel1() const { return *TabPanel1_; }
  gui::Canvas& cnvCrossPreview() const { return *cnvCrossPreview_; }
  gui::StaticText& StaticText10() const { return *StaticText10_; }
  movie::MoviePlayer& movPlayer() const { return *movPlayer_; }
  class skyPreview& skyPreview(int index) const {
    return *skyPreview_.at(index);
  }
  class skySuffix& skySuffix(int index) const {
    return *skySuffix_.at(index);
  }
  gui::StaticText& StaticText11() const { return *StaticText11_; }
  gui::StaticText& StaticText1() const { return *StaticText1_; }
  gui::EditField& fldBaseName() const { return *fldBaseName_; }
  gui::Slider& sldBloomIntensity() const { return *sldBloomIntensity_; }
  gui::StaticText& StaticText4() const { return *StaticText4_; }
  gui::Slider& sldBloomRadius() const { return *sldBloomRadius_; }
  gui::StaticText& StaticText5() const { return *StaticText5_; }
  class tmrOptionKey& tmrOptionKey() const {
    return *tmrOptionKey_;
  }
  gui::Slider& sampleOffset() const { return *sampleOffset_; }
  gui::StaticText& StaticText6() const { return *StaticText6_; }
  gui::StaticText& StaticText7() const { return *StaticText7_; }
  gui::StaticText& StaticText8() const { return *StaticText8_; }
  gui::StaticText& StaticText9() const { return *StaticText9_; }
  gui::PushButton& btnSaveCross() const { return *btnSaveCross_; }
  gui::PushButton& btnSave() const { return *btnSave_; }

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

 private:
  // Adds the control of class C under name, gives it its design values and keeps it in
  // slot; the window owns it.
  template <class C>
  C& Add(C*& slot, const char* name, const gui::DesignValues& values);
  template <class C>
  C& AddAt(C*& slot, const char* name, int index, const gui::DesignValues& values);

  gui::PushButton* btnLoadMovie_ = nullptr;
  gui::StaticText* txtMovieName_ = nullptr;
  gui::Slider* sldBlur_ = nullptr;
  gui::StaticText* StaticText2_ = nullptr;
  gui::StaticText* StaticText3_ = nullptr;
  gui::Slider* sldSaturation_ = nullptr;
  gui::CheckBox* chkFlip_ = nullptr;
  gui::TabPanel* TabPanel1_ = nullptr;
  gui::Canvas* cnvCrossPreview_ = nullptr;
  gui::StaticText* StaticText10_ = nullptr;
  movie::MoviePlayer* movPlayer_ = nullptr;
  std::array<class skyPreview*, 6> skyPreview_{};
  std::array<class skySuffix*, 6> skySuffix_{};
  gui::StaticText* StaticText11_ = nullptr;
  gui::StaticText* StaticText1_ = nullptr;
  gui::EditField* fldBaseName_ = nullptr;
  gui::Slider* sldBloomIntensity_ = nullptr;
  gui::StaticText* StaticText4_ = nullptr;
  gui::Slider* sldBloomRadius_ = nullptr;
  gui::StaticText* StaticText5_ = nullptr;
  class tmrOptionKey* tmrOptionKey_ = nullptr;
  gui::Slider* sampleOffset_ = nullptr;
  gui::StaticText* StaticText6_ = nullptr;
  gui::StaticText* StaticText7_ = nullptr;
  gui::StaticText* StaticText8_ = nullptr;
  gui::StaticText* StaticText9_ = nullptr;
  gui::PushButton* btnSaveCross_ = nullptr;
  gui::PushButton* btnSave_ = nullptr;
};

// The open main window, built and shown when none is open.
class wndSkybox* wndSkybox();
