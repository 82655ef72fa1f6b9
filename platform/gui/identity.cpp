#include "platform/gui/identity.h"

#include <QApplication>
#include <QIcon>

namespace gui {

void SetApplicationIdentity(const QString& name, const QString& iconFile) {
  // The application name, not the display name: Qt appends a display name set on its
  // own to every window title.
  QCoreApplication::setApplicationName(name);
  QApplication::setWindowIcon(QIcon(iconFile));
}

}  // namespace gui
