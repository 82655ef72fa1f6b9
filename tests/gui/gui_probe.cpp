// A small program on the framework for test_gui_loop: it starts like the real one and
// reports on stdout what reached it. The scenario comes from GUI_PROBE_SCENARIO; every
// argument is a file for the application, as in the real program.

#include <QApplication>
#include <QFileOpenEvent>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/timer.h"
#include "platform/gui/window.h"

namespace {

void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Message boxes are printed, never shown.
class PrintingResponder : public gui::DialogResponder {
 public:
  void MsgBox(const QString& text) override { Say("msgbox: " + text.simplified()); }
  gui::FolderItemRef OpenDialog(const QString&, const QString&, const QString&) override {
    return nullptr;
  }
  gui::FolderItemRef SelectFolder() override { return nullptr; }
  gui::FolderItemRef GetSaveFolderItem(const QString&, const QString&) override { return nullptr; }
};

const QString scenario = qEnvironmentVariable("GUI_PROBE_SCENARIO");

class MainWindow : public gui::Window {
 public:
  static constexpr const char* kClassName = "probe.MainWindow";
  void Layout() override {
    ApplyDesignValues({{"Width", 200}, {"Height", 100}, {"Visible", true}});
  }
  void CreateControls() override {
    if (scenario != "exception") return;
    // A repeating timer that fails at every tick: one message box, and the loop ends.
    auto& timer = AddControl<gui::Timer>("tmrFail");
    timer.ApplyDesignValues({{"Mode", 2}, {"Period", 20}});
    timer.Action = [](gui::Timer&) { throw std::runtime_error("probe failure"); };
  }
  void Event_Close() override {
    Say("close");
    gui::Quit(0);
  }
};

MainWindow* Main() { return gui::OpenInstance<MainWindow>(MainWindow::kClassName); }

class ProbeApp : public gui::Application {
 public:
  int expected = 0;
  int opened = 0;
  void Event_OpenDocument(gui::FolderItemRef file) override {
    Say("open " + file->Name() + (gui::FindOpenWindow(MainWindow::kClassName) ? " (window)" : ""));
    // A single main window however many files arrive.
    Main();
    if (++opened == expected) gui::Quit(3);
  }
};

}  // namespace

int main(int argc, char** argv) {
  gui::InitializeFramework(argc, argv);
  gui::SetResponder(std::make_unique<PrintingResponder>());
  auto* app = new ProbeApp;
  app->expected = argc - 1 + (scenario == "documents" ? 1 : 0);
  gui::RegisterApplication(app);
  try {
    if (scenario == "startup-exception") throw std::runtime_error("failed to start");
    Main();
    QTimer::singleShot(0, [] { Say("loop running"); });
    if (scenario == "documents") {
      // What the desktop sends for a file opened with the running program.
      QCoreApplication::postEvent(qApp, new QFileOpenEvent(QStringLiteral("/tmp/sent later.mov")));
    }
    if (scenario == "quit-twice") {
      QTimer::singleShot(0, [] {
        gui::Quit(4);
        gui::Quit(5);
      });
    } else if (scenario == "close-window") {
      QTimer::singleShot(0, [] { Main()->Widget()->close(); });
    }
    const int status = gui::RunEventLoop();
    Say("loop ended " + QString::number(status));
  } catch (...) {
    gui::HandleUnhandledException(std::current_exception());
  }
  gui::ReleaseWindows();
  return gui::EndFramework();
}
