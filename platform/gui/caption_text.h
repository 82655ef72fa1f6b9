#pragma once
// Captions of buttons, check boxes and tabs are shown as they stand. Qt reads "&" in
// such a caption as an access-key mark, so it is doubled on the way to the widget and
// halved on the way back. Private to platform/gui.

#include <QString>

namespace gui {

inline QString ToWidgetText(QString caption) {
  return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

inline QString FromWidgetText(QString text) {
  return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

}  // namespace gui
