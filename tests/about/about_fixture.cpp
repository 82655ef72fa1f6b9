/*
 * Sets up and tears down the about-box tests and provides their helpers. SetUp and TearDown both
 * close any about window, release the about box's pictures and clear the date source. SetUp then
 * installs the counting picture source, and TearDown puts the embedded resources back. Message
 * boxes shown during a test go to a responder, and TearDown fails the test if it recorded any.
 */
#include "tests/about/about_fixture.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/gui/window.h"

namespace abouttest {

UrlRecorder::UrlRecorder() {
  // Handlers for both schemes call the Open slot, so the tests record addresses instead of opening
  // a browser.
  QDesktopServices::setUrlHandler("https", this, "Open");
  QDesktopServices::setUrlHandler("http", this, "Open");
}

UrlRecorder::~UrlRecorder() {
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("http");
}

void UrlRecorder::Open(const QUrl& url) { opened.append(url); }

resources::PictureSource CountingSource::Install() {
  // The returned value is the source that was replaced, and Install hands it back to the caller.
  // Each read is counted before it is passed on, so a test can check how often each id was read.
  return resources::SetPictureSource([this](int id) {
    ++reads[id];
    return source ? source(id) : resources::EmbeddedPicture(id);
  });
}

void AboutTest::SetUp() {
  responder = std::make_unique<testsupport::ScopedResponder>();
  CloseAll();
  // Releasing the pictures before installing the counting source means the test's first read is
  // counted, not served from an earlier test.
  ReleaseAboutBoxPictures();
  SetAboutDateSource(nullptr);
  counting.Install();
}

void AboutTest::TearDown() {
  CloseAll();
  ReleaseAboutBoxPictures();
  resources::SetPictureSource(nullptr);
  SetAboutDateSource(nullptr);
  EXPECT_TRUE((*responder)->messages.empty()) << testsupport::Joined((*responder)->messages);
  responder.reset();
}

class wndAbout& AboutTest::OpenAbout() {
  class wndAbout* window = wndAbout();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window->Widget()));
  return *window;
}

void AboutTest::CloseAll() {
  if (gui::Window* open = gui::FindOpenWindow(wndAbout::kClassName)) {
    // A QPointer goes null once its object is deleted, which is what Destroyed waits for.
    QPointer<QObject> window(open);
    open->Close();
    Destroyed(window);
  }
}

bool Destroyed(const QPointer<QObject>& window) {
  return QTest::qWaitFor(
      [&] {
        // Deferred deletes run only when posted events of that type are delivered, so the wait
        // delivers them on every check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
      },
      1000);
}

gui::PictureRef FilledPicture(int width, int height, QColor colour) {
  gui::PictureRef picture = gui::NewPicture(width, height);
  picture->Image().fill(colour);
  return picture;
}

}  // namespace abouttest
