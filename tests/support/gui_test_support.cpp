/*
 * Answers and records dialogs for tests, beside the same pumping and input helpers as gui_input.
 * ScopedResponder installs a fresh RecordingResponder through gui::SetResponder, keeps a raw
 * pointer to it for the test, and holds the responder installed before it until its destructor
 * reinstalls that one. Each dialog call records a Request and then takes the next queued answer.
 */
#include "tests/support/gui_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

namespace guitest {

void RecordingResponder::MsgBox(const QString& text) { messages.push_back(text); }

gui::FolderItemRef RecordingResponder::OpenDialog(const QString& title, const QString& prompt,
                                                  const QString& filterTypeName) {
  // The request is recorded before the answer is taken, so requests and answers line up in the
  // order the dialogs came.
  requests.push_back({"open", title, prompt, filterTypeName, {}});
  return NextAnswer();
}

gui::FolderItemRef RecordingResponder::SelectFolder() {
  requests.push_back({"folder", {}, {}, {}, {}});
  return NextAnswer();
}

gui::FolderItemRef RecordingResponder::GetSaveFolderItem(const QString& fileTypeName,
                                                         const QString& proposedName) {
  requests.push_back({"save", {}, {}, fileTypeName, proposedName});
  return NextAnswer();
}

// Answers are used front first; an empty queue gives nullptr, which stands for a cancel.
gui::FolderItemRef RecordingResponder::NextAnswer() {
  if (answers.empty()) return nullptr;
  gui::FolderItemRef answer = answers.front();
  answers.pop_front();
  return answer;
}

ScopedResponder::ScopedResponder() {
  auto responder = std::make_unique<RecordingResponder>();
  // The raw pointer is taken before the unique_ptr is moved away; from then on the dialogs layer
  // owns the responder.
  responder_ = responder.get();
  previous_ = gui::SetResponder(std::move(responder));
}

// Reinstalling the previous responder drops the returned recording one, so responder_ must not be
// used after this.
ScopedResponder::~ScopedResponder() { gui::SetResponder(std::move(previous_)); }

// Same bounded polling as the gui_input helper: the condition first, then up to 10 ms of events
// and a 5 ms wait a round.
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
// (-1, -1), Click's default, stands for the widget's centre.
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

void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  widget->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(widget, key, modifiers);
}

}  // namespace guitest
