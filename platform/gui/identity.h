#pragma once
// The program as the desktop shows it: its name titles message boxes and dialogs, and its
// icon goes on every window (and the task bar's entry for it).

#include <QString>

namespace gui {

// Sets the program's display name and its icon, a picture file or a resource
// (":/app/zenithor.png"). Call after InitializeFramework; windows already open take the
// icon too. An icon that cannot be read leaves windows without one.
void SetApplicationIdentity(const QString& name, const QString& iconFile);

}  // namespace gui
