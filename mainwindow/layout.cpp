// The main window's design: its own values and its 38 controls, created in a fixed order,
// each given its design values before its handler is attached.

#include <QChar>
#include <QColor>

#include "mainwindow/wndskybox.h"
#include "app/menubar1.h"
#include "platform/gui/controls.h"
#include "platform/movie/player/movie_player.h"

namespace {

using gui::DesignValues;

// Sizes kFaceGrid and sets how many skyPreview canvases and skySuffix fields the two loops below
// create, indices 0 to 5.
constexpr int kFaceCount = 6;

// Face grid: preview position by face index; each suffix field stands 138 pixels lower.
struct FaceCell {
  // The x of the face's 128 x 128 preview canvas; its suffix field below has the same x.
  int left;
  // The y of the preview canvas; the suffix field's top is this plus kSuffixBelowPreview.
  int top;
  // The starting text of the skySuffix field at this index.
  const char* suffix;
};
// Indexed by control index: previews sit in columns at x 67, 207 and 347 (140 apart) and rows at y
// 80 and 254. For example, index 0 puts its preview at (347, 254) and its suffix field at (347,
// 392).
constexpr FaceCell kFaceGrid[kFaceCount] = {
    {347, 254, "_plusZ"}, {67, 80, "_minusX"}, {347, 80, "_minusZ"},
    {67, 254, "_plusX"},  {207, 254, "_plusY"}, {207, 80, "_minusY"},
};
// 128 (the preview's height) plus a 10-pixel gap, so each suffix field starts 10 pixels below its
// preview's bottom edge.
constexpr int kSuffixBelowPreview = 138;

// Wraps the button's caption in curly quotes (U+201C, U+201D). The captions passed in match those
// given to btnSaveCross and btnSave further down.
QString HintText(const QString& button) {
  return QStringLiteral("Click ") + QChar(0x201C) + button + QChar(0x201D) +
         QStringLiteral(" to save this image at full resolution.\"");
}

// Position, no edge locks, page and tab order: the values every control starts with.
DesignValues Place(int left, int top, int width, int height, int tabPanelIndex,
                   QVariant tabIndex) {
  // All four edge locks are off. The window is also created with "Resizeable" false, so controls
  // keep these coordinates.
  DesignValues values = {{"Left", left},          {"Top", top},
                         {"Width", width},        {"Height", height},
                         {"LockLeft", false},     {"LockTop", false},
                         {"LockRight", false},    {"LockBottom", false},
                         {"TabPanelIndex", tabPanelIndex}};
  // A default QVariant() leaves the TabIndex entry out. Every call in this file passes a number,
  // so each control placed here gets one.
  if (tabIndex.isValid()) values.push_back({"TabIndex", tabIndex});
  return values;
}

// Appends entries in order without checking or replacing keys. None of the parts joined in this
// file repeats a key.
void Append(DesignValues& values, const DesignValues& more) {
  values.insert(values.end(), more.begin(), more.end());
}

// The help tag defaults to an empty string; only chkFlip passes one.
DesignValues Common(const QString& helpTag = QString()) {
  return {{"Visible", true}, {"Enabled", true}, {"AutoDeactivate", true}, {"HelpTag", helpTag}};
}

// The size defaults to 0. Only the hint texts pass 11, and the slider scale labels pass 10.
DesignValues Font(int size = 0) {
  return {{"TextFont", "System"}, {"TextSize", size}, {"Bold", false}, {"Italic", false},
          {"Underline", false}};
}

// The align value goes straight into TextAlign. Callers here pass 1 for the movie name, the hints
// and the scale labels, and 2 for the slider captions and "Base Name" at x 534.
DesignValues Label(const QString& text, int align, int size = 0) {
  DesignValues values = Common();
  values.push_back({"Text", text});
  Append(values, Font(size));
  Append(values, {{"TextColor", QColor(0, 0, 0)}, {"TextAlign", align}, {"Multiline", false},
                  {"DataSource", ""}, {"DataField", ""}});
  return values;
}

// focusRing is true for the six skySuffix fields and false for fldBaseName.
DesignValues Field(const QString& text, bool focusRing) {
  DesignValues values = Common();
  Append(values, {{"UseFocusRing", focusRing}, {"Text", text}});
  Append(values, Font());
  Append(values, {{"Border", true},          {"Multiline", false},
                  {"ScrollbarHorizontal", false}, {"ScrollbarVertical", true},
                  {"Styled", false},         {"Password", false},
                  {"TextColor", QColor(0, 0, 0)}, {"BackColor", QColor(0xFF, 0xFF, 0xFF)},
                  {"Format", ""},            {"Mask", ""},
                  {"ReadOnly", false},       {"LimitText", 0},
                  {"AcceptTabs", false},     {"Alignment", 0},
                  {"DataSource", ""},        {"DataField", ""}});
  return values;
}

// Shared by cnvCrossPreview and all six skyPreview canvases.
DesignValues CanvasValues() {
  DesignValues values = Common();
  Append(values, {{"UseFocusRing", true},
                  {"AcceptFocus", false},
                  {"AcceptTabs", false},
                  {"EraseBackground", true}});
  return values;
}

// LineStep is always 1; only the range, start value and page step differ per slider. Each slider's
// ValueChanged handler reruns ProcessFrames, so a start value here is also the setting of the
// first run.
DesignValues SliderValues(int minimum, int maximum, int value, int pageStep) {
  DesignValues values = Common();
  Append(values, {{"Minimum", minimum},
                  {"Maximum", maximum},
                  {"Value", value},
                  {"LineStep", 1},
                  {"PageStep", pageStep},
                  {"LiveScroll", false}});
  return values;
}

// Default and Cancel are false for every button made through this helper.
DesignValues ButtonValues(const QString& caption) {
  DesignValues values = Common();
  values.push_back({"Caption", caption});
  Append(values, Font());
  Append(values, {{"Default", false}, {"Cancel", false}});
  return values;
}

// An empty name puts the control on the window itself. Page controls use "TabPanel1", and
// StaticText10 uses "cnvCrossPreview".
DesignValues Parent(const QString& parent) { return {{"InitialParent", parent}}; }

// Parts are concatenated in the listed order, so Place's entries always come first and Parent's
// last.
DesignValues Join(std::initializer_list<DesignValues> parts) {
  DesignValues values;
  for (const DesignValues& part : parts) Append(values, part);
  return values;
}

}  // namespace

// Sets the menu bar before the window's own values: an 810 x 445 window that cannot be resized or
// maximized.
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

// All controls are created in the one chunk below.
void wndSkybox::CreateControls() { _CreateControls0(); }

// For each control the steps run in a fixed order: AddControl, then ApplyDesignValues, then
// handler assignment. The design values, including slider start values, are therefore set before
// any handler is attached. Keep this order when adding controls.
void wndSkybox::_CreateControls0() {
  AddControl<gui::PushButton>("btnLoadMovie");
  Control<gui::PushButton>("btnLoadMovie")
      .ApplyDesignValues(Join({Place(534, 18, 126, 20, 0, 1), ButtonValues("Load Movie..."),
                               Parent("")}));
  // The File menu's FileLoadMovie item pushes this button, so both routes reach
  // btnLoadMovie_Action.
  Control<gui::PushButton>("btnLoadMovie").Action = [this](gui::PushButton&) {
    btnLoadMovie_Action();
  };

  // The placeholder is replaced with the movie file's name by setMovie.
  AddControl<gui::StaticText>("txtMovieName");
  Control<gui::StaticText>("txtMovieName")
      .ApplyDesignValues(
          Join({Place(672, 18, 118, 20, 0, 2), Label("< Load a Movie >", 1), Parent("")}));

  // The value becomes the GaussianBlur radius. At the start value 0, GaussianBlur returns its
  // input unchanged.
  AddControl<gui::Slider>("sldBlur");
  Control<gui::Slider>("sldBlur").ApplyDesignValues(
      Join({Place(659, 64, 131, 16, 0, 18), SliderValues(0, 64, 0, 16), Parent("")}));
  Control<gui::Slider>("sldBlur").ValueChanged = [this](gui::Slider&) {
    sldBlur_ValueChanged();
  };

  // A caption for sldBlur: same row, left column.
  AddControl<gui::StaticText>("StaticText2");
  Control<gui::StaticText>("StaticText2")
      .ApplyDesignValues(
          Join({Place(534, 60, 113, 20, 0, 19), Label("Gaussian Blur", 2), Parent("")}));

  AddControl<gui::StaticText>("StaticText3");
  Control<gui::StaticText>("StaticText3")
      .ApplyDesignValues(
          Join({Place(534, 92, 113, 20, 0, 20), Label("Saturation", 2), Parent("")}));

  // The range 0..200 with start 100 matches Saturation's percent scale, where 100 returns the
  // input itself. For example, 50 reaches the filter as 0.5.
  AddControl<gui::Slider>("sldSaturation");
  Control<gui::Slider>("sldSaturation")
      .ApplyDesignValues(
          Join({Place(659, 96, 131, 16, 0, 21), SliderValues(0, 200, 100, 50), Parent("")}));
  Control<gui::Slider>("sldSaturation").ValueChanged = [this](gui::Slider&) {
    sldSaturation_ValueChanged();
  };

  // Toggling reruns ProcessFrames. The run then uses the swapped FaceOrder and renders each face
  // through TurnedFace.
  AddControl<gui::CheckBox>("chkFlip");
  Control<gui::CheckBox>("chkFlip")
      .ApplyDesignValues(Join(
          {Place(659, 188, 118, 20, 0, 22),
           Common("Check this if you need your skybox upside down (e.g. for a reflection map)"),
           {{"Caption", "Flip Skybox"}},
           Font(),
           {{"Value", false}, {"DataSource", ""}, {"DataField", ""}},
           Parent("")}));
  Control<gui::CheckBox>("chkFlip").Action = [this](gui::CheckBox&) { chkFlip_Action(); };

  // The three tab names are separated by carriage returns; the panel starts on tab value 0.
  AddControl<gui::TabPanel>("TabPanel1");
  Control<gui::TabPanel>("TabPanel1")
      .ApplyDesignValues(Join({Place(20, 14, 502, 411, 0, 24),
                               Common(),
                               {{"TabDefinition", "Movie\rTiling\rFaces"}},
                               Font(),
                               {{"SmallTabs", false}, {"Value", 0}},
                               Parent("")}));
  // The only handler the panel gets.
  Control<gui::TabPanel>("TabPanel1").Change = [this](gui::TabPanel&) { TabPanel1_Change(); };

  // Lives on TabPanel1 page 2 and is 480 x 360, the size of a 4 x 3 cross of 120 x 120 cells.
  AddControl<gui::Canvas>("cnvCrossPreview");
  Control<gui::Canvas>("cnvCrossPreview")
      .ApplyDesignValues(
          Join({Place(31, 55, 480, 360, 2, 1), CanvasValues(), Parent("TabPanel1")}));
  Control<gui::Canvas>("cnvCrossPreview").Paint = [this](gui::Canvas& c, gui::Graphics& g) {
    cnvCrossPreview_Paint(c, g);
  };

  // Parented to the canvas rather than the panel, unlike StaticText11, which has the same
  // coordinates on page 3.
  AddControl<gui::StaticText>("StaticText10");
  Control<gui::StaticText>("StaticText10")
      .ApplyDesignValues(Join({Place(44, 55, 454, 20, 2, 0), Label(HintText("Save Cross..."), 1, 11),
                               Parent("cnvCrossPreview")}));

  // Starts hidden; setMovie shows it once a movie opens. It gets its values inline rather than
  // through Common, because Visible must be false here.
  AddControl<movie::MoviePlayer>("movPlayer");
  Control<movie::MoviePlayer>("movPlayer")
      .ApplyDesignValues(Join({Place(99, 53, 344, 360, 1, 1),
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

  // Creates indices from 5 down to 0. Every preview is 128 x 128 with TabIndex 1, and all six
  // share one skyPreview_Paint handler, which receives the canvas being painted.
  for (int index = kFaceCount - 1; index >= 0; --index) {
    const FaceCell& cell = kFaceGrid[index];
    AddControlAt<skyPreview>("skyPreview", index, index);
    Control<gui::Canvas>("skyPreview", index)
        .ApplyDesignValues(Join({Place(cell.left, cell.top, 128, 128, 3, 1), CanvasValues(),
                                 Parent("TabPanel1")}));
    Control<gui::Canvas>("skyPreview", index).Paint = [this](gui::Canvas& c, gui::Graphics& g) {
      skyPreview_Paint(c, g);
    };
  }

  // The same descending order as the previews; each field starts with its face's suffix from
  // kFaceGrid. No handler is attached.
  for (int index = kFaceCount - 1; index >= 0; --index) {
    const FaceCell& cell = kFaceGrid[index];
    AddControlAt<skySuffix>("skySuffix", index, index);
    Control<gui::EditField>("skySuffix", index)
        .ApplyDesignValues(Join({Place(cell.left, cell.top + kSuffixBelowPreview, 128, 22, 3, 1),
                                 Field(cell.suffix, true), Parent("TabPanel1")}));
  }

  // The page 3 counterpart of StaticText10.
  AddControl<gui::StaticText>("StaticText11");
  Control<gui::StaticText>("StaticText11")
      .ApplyDesignValues(Join({Place(44, 55, 454, 20, 3, 2),
                               Label(HintText("Save Skybox Faces..."), 1, 11),
                               Parent("TabPanel1")}));

  AddControl<gui::StaticText>("StaticText1");
  Control<gui::StaticText>("StaticText1")
      .ApplyDesignValues(Join({Place(534, 340, 80, 20, 0, 26), Label("Base Name", 2), Parent("")}));

  // Starts empty. setMovie fills it with the file's base name, selects the text and gives it
  // focus.
  AddControl<gui::EditField>("fldBaseName");
  Control<gui::EditField>("fldBaseName")
      .ApplyDesignValues(Join({Place(622, 339, 168, 22, 0, 27), Field("", false), Parent("")}));

  // Passed unscaled as the Bloom intensity. Bloom returns its input when either the radius or the
  // intensity is 0, so at the start values (both 0) no bloom is applied.
  AddControl<gui::Slider>("sldBloomIntensity");
  Control<gui::Slider>("sldBloomIntensity")
      .ApplyDesignValues(
          Join({Place(659, 128, 131, 16, 0, 11), SliderValues(0, 100, 0, 32), Parent("")}));
  Control<gui::Slider>("sldBloomIntensity").ValueChanged = [this](gui::Slider&) {
    sldBloomIntensity_ValueChanged();
  };

  AddControl<gui::StaticText>("StaticText4");
  Control<gui::StaticText>("StaticText4")
      .ApplyDesignValues(
          Join({Place(534, 124, 113, 20, 0, 12), Label("Bloom Intensity", 2), Parent("")}));

  // The Bloom radius in pixels, on the same 0..64 range as sldBlur.
  AddControl<gui::Slider>("sldBloomRadius");
  Control<gui::Slider>("sldBloomRadius")
      .ApplyDesignValues(
          Join({Place(659, 160, 131, 16, 0, 13), SliderValues(0, 64, 0, 16), Parent("")}));
  Control<gui::Slider>("sldBloomRadius").ValueChanged = [this](gui::Slider&) {
    sldBloomRadius_ValueChanged();
  };

  AddControl<gui::StaticText>("StaticText5");
  Control<gui::StaticText>("StaticText5")
      .ApplyDesignValues(
          Join({Place(534, 156, 113, 20, 0, 14), Label("Bloom Radius", 2), Parent("")}));

  // The timer gets no placement values, only Mode and Period.
  AddControl<tmrOptionKey>("tmrOptionKey");
  Control<gui::Timer>("tmrOptionKey").ApplyDesignValues({{"Mode", 2}, {"Period", 200}});
  Control<gui::Timer>("tmrOptionKey").Action = [this](gui::Timer&) { tmrOptionKey_Action(); };

  // SampleTime multiplies the value by 0.01, so the range -50..50 shifts the sample time by
  // -0.5..+0.5 before the division by 6. For example, offset 50, slot 2 and duration 12 give (0.5
  // + 24) / 6 ≈ 4.083.
  AddControl<gui::Slider>("sampleOffset");
  Control<gui::Slider>("sampleOffset")
      .ApplyDesignValues(
          Join({Place(659, 267, 131, 16, 0, 16), SliderValues(-50, 50, 0, 16), Parent("")}));
  Control<gui::Slider>("sampleOffset").ValueChanged = [this](gui::Slider&) {
    sampleOffset_ValueChanged();
  };

  AddControl<gui::StaticText>("StaticText6");
  Control<gui::StaticText>("StaticText6")
      .ApplyDesignValues(
          Join({Place(534, 263, 113, 20, 0, 17), Label("Sample Offset", 2), Parent("")}));

  // The three scale labels at x 637, 705 and 769 sit at y 244 above sampleOffset, marking its ends
  // and middle in the shifted units.
  AddControl<gui::StaticText>("StaticText7");
  Control<gui::StaticText>("StaticText7")
      .ApplyDesignValues(Join({Place(637, 244, 40, 20, 0, 18), Label("-0.5", 1, 10), Parent("")}));

  AddControl<gui::StaticText>("StaticText8");
  Control<gui::StaticText>("StaticText8")
      .ApplyDesignValues(Join({Place(769, 244, 40, 20, 0, 19), Label("+0.5", 1, 10), Parent("")}));

  AddControl<gui::StaticText>("StaticText9");
  Control<gui::StaticText>("StaticText9")
      .ApplyDesignValues(Join({Place(705, 244, 40, 20, 0, 20), Label("0.0", 1, 10), Parent("")}));

  // Its caption is the one HintText quotes in StaticText10.
  AddControl<gui::PushButton>("btnSaveCross");
  Control<gui::PushButton>("btnSaveCross")
      .ApplyDesignValues(
          Join({Place(622, 373, 168, 20, 0, 28), ButtonValues("Save Cross..."), Parent("")}));
  Control<gui::PushButton>("btnSaveCross").Action = [this](gui::PushButton&) {
    btnSaveCross_Action();
  };

  // Its caption is the one HintText quotes in StaticText11.
  AddControl<gui::PushButton>("btnSave");
  Control<gui::PushButton>("btnSave")
      .ApplyDesignValues(Join(
          {Place(622, 405, 168, 20, 0, 29), ButtonValues("Save Skybox Faces..."), Parent("")}));
  Control<gui::PushButton>("btnSave").Action = [this](gui::PushButton&) { btnSave_Action(); };
}
