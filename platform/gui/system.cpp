#include "platform/gui/system.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPalette>
#include <QScreen>
#include <QUrl>

namespace gui {

bool Keyboard::AsyncOptionKey() {
  // Asks the window system for the keys held now, not the state of the current event.
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

QColor FillColor() { return QApplication::palette().color(QPalette::Window); }
QColor LightBevelColor() { return QApplication::palette().color(QPalette::Light); }
QColor DarkBevelColor() { return QApplication::palette().color(QPalette::Dark); }
QColor HighlightColor() { return QApplication::palette().color(QPalette::Highlight); }

void ShowURL(const QString& url) {
  const QUrl address(url.trimmed(), QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty()) return;
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
  QDesktopServices::openUrl(address);
}

ScreenInfo Screen(int index) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Screen 0 is the primary one; the rest follow in the window system's order.
  if (index > 0) {
    QList<QScreen*> others = screens;
    others.removeAll(screen);
    screen = index - 1 < others.size() ? others[index - 1] : screen;
  }
  if (screen == nullptr) return {};
  const QRect geometry = screen->geometry();
  return {geometry.width(), geometry.height()};
}

}  // namespace gui
