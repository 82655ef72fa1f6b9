#pragma once
// The about box's test fixture: every test starts with no about window, the embedded
// pictures not yet read and the system clock; helpers to open it, click it and watch
// what it opens in the browser.

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <map>

#include "dialogs/wndabout.h"
#include "platform/gui/dialogs.h"
#include "platform/resources/resources.h"

class QWidget;

namespace abouttest {

// Takes the web addresses that would go to the browser (http and https).
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  UrlRecorder();
  ~UrlRecorder() override;
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url);
};

// Answers message boxes by recording them: the about box shows none, and a test must
// never wait on one.
class RecordingResponder : public gui::DialogResponder {
 public:
  explicit RecordingResponder(QStringList* texts) : texts_(texts) {}
  void MsgBox(const QString& text) override { texts_->append(text); }
  gui::FolderItemRef OpenDialog(const QString&, const QString&, const QString&) override {
    return nullptr;
  }
  gui::FolderItemRef SelectFolder() override { return nullptr; }
  gui::FolderItemRef GetSaveFolderItem(const QString&, const QString&) override { return nullptr; }

 private:
  QStringList* texts_;
};

// Counts reads of the picture resources by id and passes them on to `source` (the
// embedded resources when it is empty).
struct CountingSource {
  std::map<int, int> reads;
  resources::PictureSource source;
  resources::PictureSource Install();
};

class AboutTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The about window from its accessor (built and shown when none is open), once it is
  // on the screen.
  class wndAbout& OpenAbout();
  // Closes whatever about window is open and lets the framework destroy it.
  static void CloseAll();

  CountingSource counting;
  QStringList messages;  // message boxes shown during the test
};

// Mouse presses, drags and releases with the left button, in `widget`'s coordinates.
void Press(QWidget* widget, QPoint at);
void Drag(QWidget* widget, QPoint to);
void Release(QWidget* widget, QPoint at);
// The pointer coming onto `widget` at `at` and leaving it, as the window system tells.
void Enter(QWidget* widget, QPoint at);
void Leave(QWidget* widget);

// Runs the event loop until the about window `window` is closed and destroyed (or a
// second has passed); true when it is.
bool Destroyed(const QPointer<QObject>& window);

// A picture of `width` x `height` filled with `colour` (opaque).
gui::PictureRef FilledPicture(int width, int height, QColor colour);

}  // namespace abouttest
