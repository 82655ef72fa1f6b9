#include "platform/gui/application.h"

#include <malloc.h>

#include <QApplication>
#include <QFileOpenEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>

#include "platform/gui/dialogs.h"
#include "platform/gui/window.h"
#include "platform/gui/window_registry.h"

namespace gui {

namespace {

// The exit status after an exception that the program did not handle.
constexpr int kUnhandledExceptionStatus = 1;

// Fusion, with Alt kept for the Option key: a tap of it does not enter the menu bar.
class FrameworkStyle final : public QProxyStyle {
 public:
  FrameworkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Files the desktop sends while the program runs.
class FileOpenFilter final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

struct Framework {
  // QApplication keeps references to its argc and argv; it gets the program name only,
  // since every argument is a file.
  int qtArgc = 1;
  std::string programName;
  char* qtArgv[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qtApplication;
  FileOpenFilter fileOpenFilter;
  std::unique_ptr<Application> application;
  std::deque<FolderItemRef> documents;  // waiting for Event_OpenDocument
  bool deliveryScheduled = false;
  bool loopRunning = false;
  bool quitRequested = false;
  bool errorShown = false;
  int exitStatus = 0;
};

Framework& State() {
  static Framework framework;
  return framework;
}

void DeliverNextDocument();

void ScheduleDocumentDelivery() {
  Framework& state = State();
  if (state.deliveryScheduled || !state.loopRunning || state.documents.empty()) return;
  state.deliveryScheduled = true;
  QTimer::singleShot(0, [] {
    State().deliveryScheduled = false;
    DeliverNextDocument();
  });
}

// One file per pass of the loop, so each is handled before the next arrives.
void DeliverNextDocument() {
  Framework& state = State();
  if (state.quitRequested || state.documents.empty()) return;
  FolderItemRef file = state.documents.front();
  state.documents.pop_front();
  if (Application* app = state.application.get()) {
    RunHandler([&] { app->Event_OpenDocument(file); });
  }
  ScheduleDocumentDelivery();
}

bool FileOpenFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FileOpen) return QObject::eventFilter(watched, event);
  const QString path = static_cast<QFileOpenEvent*>(event)->file();
  if (!path.isEmpty()) {
    State().documents.push_back(FolderItemFromPath(path));
    ScheduleDocumentDelivery();
  }
  return true;
}

QString ErrorText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  return QStringLiteral("an error of unknown kind");
}

}  // namespace

Application::~Application() {
  if (ApplicationMenuHost() == this) SetApplicationMenuHost(nullptr);
}

void Application::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
  menuHandlers_[itemName] = std::move(handler);
}

std::function<bool()> Application::MenuHandler(const QString& itemName) const {
  const auto found = menuHandlers_.find(itemName);
  return found != menuHandlers_.end() ? found->second : std::function<bool()>();
}

void Application::RunEnableMenuItems() {
  RunHandler([this] { Event_EnableMenuItems(); });
}

void InitializeFramework(int& argc, char** argv) {
  Framework& state = State();
  if (state.qtApplication) return;
  // The decoders' and pools' threads free large blocks in bursts, and the allocator keeps
  // what each thread's own arena freed: memory after a run would grow with the runs
  // before it. Two arenas, and a trim when a run ends (platform/movie), keep it level.
  mallopt(M_ARENA_MAX, 2);
  state.programName = argc > 0 && argv[0] != nullptr ? argv[0] : "zenithor";
  state.qtArgv[0] = state.programName.data();
  for (int i = 1; i < argc; ++i) {
    state.documents.push_back(FolderItemFromPath(QString::fromLocal8Bit(argv[i])));
  }
  state.qtApplication = std::make_unique<QApplication>(state.qtArgc, state.qtArgv);
  QApplication::setStyle(new FrameworkStyle);
  // Only Quit ends the program; closing a last window does not.
  QApplication::setQuitOnLastWindowClosed(false);
  state.qtApplication->installEventFilter(&state.fileOpenFilter);
}

void RegisterApplication(Application* app) {
  Framework& state = State();
  if (state.application.get() == app) return;
  state.application.reset(app);
  SetApplicationMenuHost(app);
}

Application* CurrentApplication() { return State().application.get(); }

int RunEventLoop() {
  Framework& state = State();
  if (state.quitRequested || !state.qtApplication) return state.exitStatus;
  state.loopRunning = true;
  ScheduleDocumentDelivery();
  QApplication::exec();
  state.loopRunning = false;
  // The loop may also end by Qt's own request (the session ends): that is a quit too.
  state.quitRequested = true;
  return state.exitStatus;
}

void Quit(int code) {
  Framework& state = State();
  if (state.quitRequested) return;
  state.quitRequested = true;
  state.exitStatus = code;
  // Ends the main loop and any modal loop inside it.
  if (state.loopRunning) QCoreApplication::exit(code);
}

void HandleUnhandledException(std::exception_ptr error) {
  Framework& state = State();
  const bool first = !state.errorShown;
  state.errorShown = true;
  // Set before the message box: its own loop may run handlers that ask to quit.
  state.quitRequested = true;
  state.exitStatus = kUnhandledExceptionStatus;
  if (first) {
    try {
      MsgBox(QStringLiteral("An unexpected error occurred, and the application must end:\n\n") +
             ErrorText(error));
    } catch (...) {
      // The message box failed too; the loop ends all the same.
    }
  }
  if (state.loopRunning) QCoreApplication::exit(kUnhandledExceptionStatus);
}

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    HandleUnhandledException(std::current_exception());
  }
}

void RunBackgroundTasks() { QCoreApplication::processEvents(); }

void ReleaseWindows() {
  for (Window* window : OpenWindows()) window->Close();
  DeleteAllWindows();
}

int EndFramework() {
  Framework& state = State();
  DeleteAllWindows();
  state.application.reset();
  SetApplicationMenuHost(nullptr);
  state.documents.clear();
  if (state.qtApplication) state.qtApplication->removeEventFilter(&state.fileOpenFilter);
  state.qtApplication.reset();
  return state.exitStatus;
}

int ExitStatus() { return State().exitStatus; }

}  // namespace gui
