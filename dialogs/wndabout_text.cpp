// The about box's labels: the about text with its version and years filled in, and the
// link label's colours and click.

#include "dialogs/wndabout.h"
#include "dialogs/wndabout_settings.h"
#include "platform/gui/statictext.h"
#include "platform/gui/system.h"

namespace {

const QColor kLinkWhite(255, 255, 255);  // at rest
const QColor kLinkYellow(255, 255, 0);   // pointed at, or pressed but off the link
const QColor kLinkOrange(255, 128, 0);   // pressed over the link

AboutDateSource& InstalledDateSource() {
  static AboutDateSource source;
  return source;
}

QDate Today() {
  const AboutDateSource& source = InstalledDateSource();
  return source ? source() : QDate::currentDate();
}

// `text` with the first occurrence of `placeholder` replaced; later ones stay.
QString ReplaceFirst(QString text, const QString& placeholder, const QString& replacement) {
  const qsizetype at = text.indexOf(placeholder);
  if (at >= 0) text.replace(at, placeholder.size(), replacement);
  return text;
}

}  // namespace

AboutDateSource SetAboutDateSource(AboutDateSource source) {
  AboutDateSource previous = std::move(InstalledDateSource());
  InstalledDateSource() = std::move(source);
  return previous;
}

void wndAbout::StaticText1_Open() {
  const QDate today = Today();
  QString text = StaticText1().Text();
  text = ReplaceFirst(text, QStringLiteral("<version>"), about_settings::kVersion);
  text = ReplaceFirst(text, QStringLiteral("<year>"), QString::number(today.year()));
  StaticText1().SetText(text);
}

bool wndAbout::OverLink(int x, int y) const {
  return x > 0 && y > 0 && x < Width() && y < Height();
}

void wndAbout::StaticText2_MouseEnter() { StaticText2().SetTextColor(kLinkYellow); }

void wndAbout::StaticText2_MouseExit() { StaticText2().SetTextColor(kLinkWhite); }

bool wndAbout::StaticText2_MouseDown(int /*x*/, int /*y*/) {
  StaticText2().SetTextColor(kLinkOrange);
  return true;  // the label then receives this press's drag and release
}

void wndAbout::StaticText2_MouseDrag(int x, int y) {
  StaticText2().SetTextColor(OverLink(x, y) ? kLinkOrange : kLinkYellow);
}

void wndAbout::StaticText2_MouseUp(int x, int y) {
  if (OverLink(x, y)) {
    gui::ShowURL(about_settings::kMakerWebAddress);
    StaticText2().SetTextColor(kLinkYellow);
  } else {
    StaticText2().SetTextColor(kLinkWhite);
  }
}
