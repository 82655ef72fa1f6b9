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
#include <memory>

#include "dialogs/wndabout.h"
#include "platform/resources/resources.h"
#include "tests/support/gui_input.h"
#include "tests/support/recording_responder.h"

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
  // Records the message boxes shown during the test: the about box shows none, and a
  // test must never wait on one.
  std::unique_ptr<testsupport::ScopedResponder> responder;
};

using testsupport::Enter;
using testsupport::Leave;
using testsupport::Move;
using testsupport::Press;
using testsupport::Release;

// Runs the event loop until the about window `window` is closed and destroyed (or a
// second has passed); true when it is.
bool Destroyed(const QPointer<QObject>& window);

// A picture of `width` x `height` filled with `colour` (opaque).
gui::PictureRef FilledPicture(int width, int height, QColor colour);

}  // namespace abouttest
