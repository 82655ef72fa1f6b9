// What ends the event loop: the quit item, and exceptions escaping menu code. Each
// scenario runs in a child process, since a quit or an error can happen once per run.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/gui/application.h"
#include "platform/gui/menu.h"
#include "tests/gui/menu_fixture.h"
#include "tests/support/recording_responder.h"

namespace {

// Ends a scenario that hangs: a loop still running after this long failed to quit.
constexpr int kWatchdogMs = 10000;
constexpr int kWatchdogStatus = 99;

// Ends the child process of a death test with the scenario's report on stderr, after
// the scenario's windows are gone and the framework has ended.
[[noreturn]] void ExitWithReport(const std::string& report) {
  std::fprintf(stderr, "%s\n", report.c_str());
  gui::EndFramework();
  std::exit(0);
}

void PressCtrl(Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  if (target != nullptr) QTest::keyClick(target, key, Qt::ControlModifier);
}

struct Scenario {
  gui::MenuItemRef bar = menutest::ProgramLikeBar();
  menutest::StubHost windowHost;
  menutest::MenuWindow w;

  Scenario() {
    gui::InstallMenuBar(w.window, bar, windowHost, nullptr);
    w.field->setFocus();
    QTimer::singleShot(kWatchdogMs, [] { gui::Quit(kWatchdogStatus); });
  }
};

// A handler bound to the quit item takes its place; without one, Ctrl+Q quits with
// status 0.
std::string QuitScenario() {
  Scenario s;
  int handled = 0;
  bool pressedAgain = false;
  s.windowHost.handlers["FileQuit"] = [&] { return ++handled, true; };
  QTimer::singleShot(0, [&] {
    PressCtrl(Qt::Key_Q);
    QTimer::singleShot(100, [&] {
      s.windowHost.handlers.clear();
      pressedAgain = true;
      PressCtrl(Qt::Key_Q);
    });
  });
  const int status = gui::RunEventLoop();
  return QString("status=%1 handled=%2 pressedAgain=%3")
      .arg(status)
      .arg(handled)
      .arg(pressedAgain)
      .toStdString();
}

TEST(MenuQuit, QuitItemEndsTheEventLoopWithStatusZero) {
  EXPECT_EXIT(ExitWithReport(QuitScenario()), testing::ExitedWithCode(0),
              "status=0 handled=1 pressedAgain=1");
}

// An exception escaping a menu handler or an enabling event reaches the framework's
// handling: one message box naming it, then the loop ends with a failure status.
std::string ExceptionScenario(bool fromEnablingEvent) {
  testsupport::ScopedResponder responder;
  Scenario s;
  s.windowHost.handlers["FileLoadMovie"] = []() -> bool {
    throw std::runtime_error("handler broke");
  };
  if (fromEnablingEvent) {
    s.windowHost.onEnable = [] { throw std::runtime_error("enabling broke"); };
  }
  QTimer::singleShot(0, [&] {
    if (fromEnablingEvent) {
      menutest::OpenMenu(menutest::MenuTitled(s.w.window, "&File"));
    } else {
      PressCtrl(Qt::Key_O);
    }
  });
  const int status = gui::RunEventLoop();
  const QStringList messages(responder->messages.begin(), responder->messages.end());
  return QString("status=%1 messages=%2 [%3]")
      .arg(status)
      .arg(messages.size())
      .arg(messages.join('|'))
      .toStdString();
}

TEST(MenuQuit, ExceptionsFromMenuCodeEndTheLoopWithOneMessage) {
  EXPECT_EXIT(ExitWithReport(ExceptionScenario(false)), testing::ExitedWithCode(0),
              "status=1 messages=1 \\[[^|]*handler broke[^|]*\\]");
  EXPECT_EXIT(ExitWithReport(ExceptionScenario(true)), testing::ExitedWithCode(0),
              "status=1 messages=1 \\[[^|]*enabling broke[^|]*\\]");
}

}  // namespace
