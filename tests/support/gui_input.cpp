/*
 * Drives widgets in tests through QTest and hand-built events, and waits on the event loop by
 * bounded polling. Every mouse helper uses the left button and no modifiers; only Click fills in
 * the centre for an omitted point.
 */
#include "tests/support/gui_input.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QTest>
#include <QWindow>

namespace testsupport {

// The condition is tested before each round, so one already true returns at once without pumping;
// each round processes events for up to 10 ms, then waits 5 ms.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() >= timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
  return true;
}

void Pump(int ms) { QTest::qWait(ms); }

bool WaitExposed(QWidget* widget, int timeoutMs) {
  return QTest::qWaitForWindowExposed(widget->window(), timeoutMs);
}

namespace {
// (-1, -1) marks an omitted point, so Click cannot be sent to that exact position.
QPoint At(QWidget* widget, QPoint pos) {
  return pos == QPoint(-1, -1) ? widget->rect().center() : pos;
}
}  // namespace

void Click(QWidget* widget, QPoint pos) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, At(widget, pos));
}

void Press(QWidget* widget, QPoint pos) {
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void Move(QWidget* widget, QPoint pos) { QTest::mouseMove(widget, pos); }

void Release(QWidget* widget, QPoint pos) {
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void Enter(QWidget* widget, QPoint pos) {
  // The event carries the same `pos` in the widget's, the window's and global coordinates.
  QEnterEvent event(pos, widget->mapTo(widget->window(), pos), widget->mapToGlobal(pos));
  QCoreApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(widget, &event);
}

void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  widget->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(widget, key, modifiers);
}

}  // namespace testsupport
