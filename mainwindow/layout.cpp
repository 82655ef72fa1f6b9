// The main window's design: its own values and its 38 controls, created in a fixed order,
// each given its design values before its handler is attached.

#include <QChar>
#include <QColor>

#include "app/design.h"
#include "app/menubar1.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "platform/movie/player/movie_player.h"

namespace {

using namespace design;

constexpr int kFaceCount = 6;

// Face grid: preview position by face index; each suffix field stands 138 pixels lower.
struct FaceCell {
  int left;
  int top;
  const char* suffix;
};
constexpr FaceCell kFaceGrid[kFaceCount] = {
    {347, 254, "_plusZ"}, {67, 80, "_minusX"},  {347, 80, "_minusZ"},
    {67, 254, "_plusX"},  {207, 254, "_plusY"}, {207, 80, "_minusY"},
};
constexpr int kSuffixBelowPreview = 138;

QString HintText(const QString& button) {
  return QStringLiteral("Click ") + QChar(0x201C) + button + QChar(0x201D) +
         QStringLiteral(" to save this image at full resolution.\"");
}

}  // namespace

template <class C>
C& wndSkybox::Add(C*& slot, const char* name, const gui::DesignValues& values) {
  slot = &AddControl<C>(name);
  slot->ApplyDesignValues(values);
  return *slot;
}

template <class C>
C& wndSkybox::AddAt(C*& slot, const char* name, int index, const gui::DesignValues& values) {
  slot = &AddControlAt<C>(name, index, index);
  slot->ApplyDesignValues(values);
  return *slot;
}

void wndSkybox::Layout() {
  SetMenuBar(MenuBar1());
  ApplyDesignValues({
      {"Placement", 0},
      {"Width", 810},
      {"Height", 445},
      {"MinWidth", 64},
      {"MinHeight", 64},
      {"MaxWidth", 32000},
      {"MaxHeight", 32000},
      {"Frame", 0},
      {"Composite", false},
      {"HasBackColor", false},
      {"BackColor", QColor(0xFF, 0xFF, 0xFF)},
      {"Title", "Zenithor"},
      {"Visible", true},
      {"FullScreen", false},
      {"MenuBarVisible", true},
      {"CloseButton", true},
      {"Resizeable", false},
      {"LiveResize", false},
      {"MaximizeButton", false},
      {"MinimizeButton", true},
      {"MacProcID", 0},
      {"BalloonHelp", ""},
  });
}

void wndSkybox::CreateControls() { _CreateControls0(); }

void wndSkybox::_CreateControls0() {
  Add(btnLoadMovie_, "btnLoadMovie",
      Join({Place(534, 18, 126, 20, 0, 1), ButtonValues("Load Movie..."), Parent("")}))
      .Action = [this](gui::PushButton&) { btnLoadMovie_Action(); };

  Add(txtMovieName_, "txtMovieName",
      Join({Place(672, 18, 118, 20, 0, 2), Label("< Load a Movie >", 1), Parent("")}));

  Add(sldBlur_, "sldBlur",
      Join({Place(659, 64, 131, 16, 0, 18), SliderValues(0, 64, 0, 16), Parent("")}))
      .ValueChanged = [this](gui::Slider&) { sldBlur_ValueChanged(); };

  Add(StaticText2_, "StaticText2",
      Join({Place(534, 60, 113, 20, 0, 19), Label("Gaussian Blur", 2), Parent("")}));

  Add(StaticText3_, "StaticText3",
      Join({Place(534, 92, 113, 20, 0, 20), Label("Saturation", 2), Parent("")}));

  Add(sldSaturation_, "sldSaturation",
      Join({Place(659, 96, 131, 16, 0, 21), SliderValues(0, 200, 100, 50), Parent("")}))
      .ValueChanged = [this](gui::Slider&) { sldSaturation_ValueChanged(); };

  Add(chkFlip_, "chkFlip",
      Join({Place(659, 188, 118, 20, 0, 22),
            Common("Check this if you need your skybox upside down (e.g. for a reflection map)"),
            {{"Caption", "Flip Skybox"}},
            Font(),
            {{"Value", false}, {"DataSource", ""}, {"DataField", ""}},
            Parent("")}))
      .Action = [this](gui::CheckBox&) { chkFlip_Action(); };

  Add(TabPanel1_, "TabPanel1",
      Join({Place(20, 14, 502, 411, 0, 24),
            Common(),
            {{"TabDefinition", "Movie\rTiling\rFaces"}},
            Font(),
            {{"SmallTabs", false}, {"Value", 0}},
            Parent("")}))
      .Change = [this](gui::TabPanel&) { TabPanel1_Change(); };

  Add(cnvCrossPreview_, "cnvCrossPreview",
      Join({Place(31, 55, 480, 360, 2, 1), CanvasValues(), Parent("TabPanel1")}))
      .Paint = [this](gui::Canvas& c, gui::Graphics& g) { cnvCrossPreview_Paint(c, g); };

  Add(StaticText10_, "StaticText10",
      Join({Place(44, 55, 454, 20, 2, 0), Label(HintText("Save Cross..."), 1, 11),
            Parent("cnvCrossPreview")}));

  Add(movPlayer_, "movPlayer",
      Join({Place(99, 53, 344, 360, 1, 1),
            {{"Visible", false},
             {"Enabled", true},
             {"AutoDeactivate", true},
             {"HelpTag", ""},
             {"Border", true},
             {"Speaker", true},
             {"HasStep", true},
             {"PlayerType", 0},
             {"Controller", 2},
             {"AutoPlay", false},
             {"Looping", false},
             {"Palindrome", false},
             {"AutoResize", false}},
            Parent("TabPanel1")}));

  for (int index = kFaceCount - 1; index >= 0; --index) {
    const FaceCell& cell = kFaceGrid[index];
    AddAt(skyPreview_[index], "skyPreview", index,
          Join({Place(cell.left, cell.top, 128, 128, 3, 1), CanvasValues(), Parent("TabPanel1")}))
        .Paint = [this](gui::Canvas& c, gui::Graphics& g) { skyPreview_Paint(c, g); };
  }

  for (int index = kFaceCount - 1; index >= 0; --index) {
    const FaceCell& cell = kFaceGrid[index];
    AddAt(skySuffix_[index], "skySuffix", index,
          Join({Place(cell.left, cell.top + kSuffixBelowPreview, 128, 22, 3, 1),
                Field(cell.suffix, true), Parent("TabPanel1")}));
  }

  Add(StaticText11_, "StaticText11",
      Join({Place(44, 55, 454, 20, 3, 2), Label(HintText("Save Skybox Faces..."), 1, 11),
            Parent("TabPanel1")}));

  Add(StaticText1_, "StaticText1",
      Join({Place(534, 340, 80, 20, 0, 26), Label("Base Name", 2), Parent("")}));

  Add(fldBaseName_, "fldBaseName",
      Join({Place(622, 339, 168, 22, 0, 27), Field("", false), Parent("")}));

  Add(sldBloomIntensity_, "sldBloomIntensity",
      Join({Place(659, 128, 131, 16, 0, 11), SliderValues(0, 100, 0, 32), Parent("")}))
      .ValueChanged = [this](gui::Slider&) { sldBloomIntensity_ValueChanged(); };

  Add(StaticText4_, "StaticText4",
      Join({Place(534, 124, 113, 20, 0, 12), Label("Bloom Intensity", 2), Parent("")}));

  Add(sldBloomRadius_, "sldBloomRadius",
      Join({Place(659, 160, 131, 16, 0, 13), SliderValues(0, 64, 0, 16), Parent("")}))
      .ValueChanged = [this](gui::Slider&) { sldBloomRadius_ValueChanged(); };

  Add(StaticText5_, "StaticText5",
      Join({Place(534, 156, 113, 20, 0, 14), Label("Bloom Radius", 2), Parent("")}));

  Add(tmrOptionKey_, "tmrOptionKey", {{"Mode", 2}, {"Period", 200}}).Action = [this](gui::Timer&) {
    tmrOptionKey_Action();
  };

  Add(sampleOffset_, "sampleOffset",
      Join({Place(659, 267, 131, 16, 0, 16), SliderValues(-50, 50, 0, 16), Parent("")}))
      .ValueChanged = [this](gui::Slider&) { sampleOffset_ValueChanged(); };

  Add(StaticText6_, "StaticText6",
      Join({Place(534, 263, 113, 20, 0, 17), Label("Sample Offset", 2), Parent("")}));

  Add(StaticText7_, "StaticText7",
      Join({Place(637, 244, 40, 20, 0, 18), Label("-0.5", 1, 10), Parent("")}));

  Add(StaticText8_, "StaticText8",
      Join({Place(769, 244, 40, 20, 0, 19), Label("+0.5", 1, 10), Parent("")}));

  Add(StaticText9_, "StaticText9",
      Join({Place(705, 244, 40, 20, 0, 20), Label("0.0", 1, 10), Parent("")}));

  Add(btnSaveCross_, "btnSaveCross",
      Join({Place(622, 373, 168, 20, 0, 28), ButtonValues("Save Cross..."), Parent("")}))
      .Action = [this](gui::PushButton&) { btnSaveCross_Action(); };

  Add(btnSave_, "btnSave",
      Join({Place(622, 405, 168, 20, 0, 29), ButtonValues("Save Skybox Faces..."), Parent("")}))
      .Action = [this](gui::PushButton&) { btnSave_Action(); };
}
