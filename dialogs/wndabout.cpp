#include "dialogs/wndabout.h"

#include <cmath>

#include "app/design.h"
#include "dialogs/wndabout_settings.h"
#include "platform/coreimage/cgcontext.h"
#include "platform/coreimage/error.h"
#include "platform/gui/statictext.h"
#include "platform/gui/system.h"

class wndAbout* wndAbout() {
  return gui::OpenInstance<class wndAbout>(wndAbout::kClassName);
}

namespace {

// The about text: product and version, credits, rights notice. Lines are separated by
// carriage returns; each placeholder appears once.
QString AboutTextDesign() {
  const QString author = QString::fromUtf8(about_settings::kAuthorName);
  return QStringLiteral("Zenithor <version>\r\rDesign && Development\r") + author +
         QStringLiteral("\r\r") + QString::fromUtf8(about_settings::kRightsNotice) +
         QStringLiteral(" 2007-<year>\r") + author;
}

const QColor kWhite(255, 255, 255);

// A white label of the about box, text centred, on as many lines as it needs.
gui::DesignValues LabelDesign(int left, int top, int width, int height, int tabIndex,
                              const QString& text) {
  using namespace design;
  return Join({Place(left, top, width, height, 0, tabIndex), Label(text, 1, 0, kWhite, true)});
}

}  // namespace

void wndAbout::Layout() {
  ApplyDesignValues({{"Width", 512},
                     {"Height", 352},
                     {"MinWidth", 64},
                     {"MinHeight", 64},
                     {"MaxWidth", 32000},
                     {"MaxHeight", 32000},
                     {"Placement", 0},
                     {"Frame", 0},
                     {"MacProcID", 1104},
                     {"Composite", false},
                     {"HasBackColor", false},
                     {"BackColor", kWhite},
                     {"Title", QString::fromUtf8(about_settings::kStudioName) + " > About"},
                     {"Visible", true},
                     {"FullScreen", false},
                     {"MenuBarVisible", true},
                     {"CloseButton", true},
                     {"Resizeable", false},
                     {"LiveResize", true},
                     {"MaximizeButton", false},
                     {"MinimizeButton", true}});
}

void wndAbout::CreateControls() { _CreateControls0(); }

void wndAbout::_CreateControls0() {
  StaticText1_ = &AddControl<gui::StaticText>("StaticText1");
  gui::StaticText& text = *StaticText1_;
  text.SetDoubledAmpersandsShowOne(true);  // "Design && Development"
  text.ApplyDesignValues(LabelDesign(306, 176, 186, 127, 0, AboutTextDesign()));
  text.Open = [this](gui::StaticText&) { StaticText1_Open(); };

  StaticText2_ = &AddControl<gui::StaticText>("StaticText2");
  gui::StaticText& link = *StaticText2_;
  link.ApplyDesignValues(
      LabelDesign(306, 315, 186, 17, 1, QString::fromUtf8(about_settings::kMakerWebAddress)));
  link.MouseEnter = [this](gui::StaticText&) { StaticText2_MouseEnter(); };
  link.MouseExit = [this](gui::StaticText&) { StaticText2_MouseExit(); };
  link.MouseDown = [this](gui::StaticText&, int x, int y) { return StaticText2_MouseDown(x, y); };
  link.MouseUp = [this](gui::StaticText&, int x, int y) { StaticText2_MouseUp(x, y); };
  link.MouseDrag = [this](gui::StaticText&, int x, int y) { StaticText2_MouseDrag(x, y); };
}

void wndAbout::AddMenuHandlers(gui::Window& /*window*/) {}

void wndAbout::Event_Open() {
  MakeTransparent();
  SetBackdrop(nullptr);
  const gui::PictureRef mask = AboutBox_mask();
  pic = AboutBox();

  // Without the picture the window keeps its design size and shows only its text;
  // without the mask it stays rectangular and paints the picture plainly.
  if (pic && mask) {
    cgPic = coreimage::CGCreateImageMBS(coreimage::BitmapMBS(*pic), coreimage::BitmapMBS(*mask));
  }
  if (pic) {
    SetWidth(pic->Width());
    SetHeight(pic->Height());
  }
  if (mask) SetShapeMask(*mask);

  // Centred across the main screen, a third of the free height above and two thirds
  // below; the nearest whole pixel, never clamped (a larger window goes off screen).
  const gui::ScreenInfo screen = gui::Screen(0);
  SetLeft(static_cast<int>(std::lround((screen.Width - Width()) / 2.0)));
  SetTop(static_cast<int>(std::lround((screen.Height - Height()) / 3.0)));
}

void wndAbout::Event_Paint(gui::Graphics& g) {
  try {
    coreimage::CGContextMBS context = coreimage::WindowCGContextMBS(g);
    context.ClearRect(coreimage::CGMakeRectMBS(0, 0, float(g.Width()), float(g.Height())));
    if (!cgPic) throw coreimage::Error("DrawPicture", "no image");
    context.DrawPicture(
        cgPic, coreimage::CGMakeRectMBS(0, 0, float(cgPic->Width()), float(cgPic->Height())));
  } catch (const std::exception&) {
    // The masked drawing failed: the picture plainly, rectangular, at its own size.
    if (pic) g.DrawPicture(*pic, 0, 0);
  }
}

bool wndAbout::Event_MouseDown(int /*x*/, int /*y*/) { return true; }

void wndAbout::Event_MouseUp(int /*x*/, int /*y*/) { Close(); }
