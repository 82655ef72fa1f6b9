#pragma once
// Input for tests of windows and controls on a real X server: event pumping with a
// bounded wait, and mouse and key input sent to widgets.

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

namespace testsupport {

// Processes events until `condition` holds or `timeoutMs` has passed; returns whether
// it holds.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Processes events for `ms` milliseconds.
void Pump(int ms);
// Waits until `widget`'s window is on the screen (exposed).
bool WaitExposed(QWidget* widget, int timeoutMs = 5000);

// Mouse input at `pos` in the widget's coordinates (its centre when omitted).
void Click(QWidget* widget, QPoint pos = QPoint(-1, -1));
void Press(QWidget* widget, QPoint pos);
void Move(QWidget* widget, QPoint pos);
void Release(QWidget* widget, QPoint pos);
// The pointer coming onto `widget` at `pos` and leaving it, as the window system tells.
void Enter(QWidget* widget, QPoint pos);
void Leave(QWidget* widget);
// A key press and release, sent to `widget` (which gets the focus first).
void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace testsupport
