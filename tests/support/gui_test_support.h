#pragma once
// Helpers for tests of windows and controls on the real X server (tests run under
// xvfb-run): a responder that answers dialogs and records them, event pumping with a
// bounded wait, and mouse and key input sent to widgets.
//
// Linking zen_gui_test_support also gives a test executable its main (unless it has its
// own): GoogleTest inside the framework's QApplication.

#include <QPoint>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

#include "platform/gui/dialogs.h"

namespace guitest {

// Records every message box and dialog, and answers dialogs with queued answers (a file
// reference, or nil for a cancel); with none queued, a dialog is cancelled.
class RecordingResponder : public gui::DialogResponder {
 public:
  struct Request {
    QString kind;  // "open", "folder" or "save"
    QString title;
    QString prompt;
    QString fileType;  // the open dialog's filter or the save dialog's type
    QString proposedName;
  };

  std::vector<QString> messages;
  std::vector<Request> requests;
  std::deque<gui::FolderItemRef> answers;

  void MsgBox(const QString& text) override;
  gui::FolderItemRef OpenDialog(const QString& title, const QString& prompt,
                                const QString& filterTypeName) override;
  gui::FolderItemRef SelectFolder() override;
  gui::FolderItemRef GetSaveFolderItem(const QString& fileTypeName,
                                       const QString& proposedName) override;

 private:
  gui::FolderItemRef NextAnswer();
};

// Installs a RecordingResponder for its lifetime and puts the one before back after.
class ScopedResponder {
 public:
  ScopedResponder();
  ~ScopedResponder();
  ScopedResponder(const ScopedResponder&) = delete;
  ScopedResponder& operator=(const ScopedResponder&) = delete;

  RecordingResponder* operator->() const { return responder_; }
  RecordingResponder& operator*() const { return *responder_; }

 private:
  RecordingResponder* responder_;  // owned by the dialogs layer while installed
  std::unique_ptr<gui::DialogResponder> previous_;
};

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
// A key press and release, sent to `widget` (which gets the focus first).
void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace guitest
