#include "platform/gui/application.h"

#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>

#include "platform/gui/dialogs.h"
#include "platform/gui/single_instance.h"
#include "platform/gui/window.h"
#include "platform/gui/window_registry.h"

namespace gui {

namespace {

// The exit status after an exception that the program did not handle.
constexpr int kUnhandledExceptionStatus = 1;
// How often a file handed to the application asks again whether it may be delivered,
// while work or a modal window holds it back.
constexpr int kDeliveryRetryMs = 50;
// How long one pass of RunBackgroundTasksUntil processes events at most.
constexpr int kBackgroundWaitSliceMs = 10;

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

// While background tasks run: drops the events that would reach a handler of a window.
class BackgroundOnlyFilter final : public QObject {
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
  BackgroundOnlyFilter backgroundOnlyFilter;
  std::unique_ptr<SingleInstance> singleInstance;
  int backgroundDepth = 0;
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

void ScheduleDocumentDelivery(int delayMs = 0) {
  Framework& state = State();
  if (state.deliveryScheduled || !state.loopRunning || state.documents.empty()) return;
  state.deliveryScheduled = true;
  QTimer::singleShot(delayMs, [] {
    State().deliveryScheduled = false;
    DeliverNextDocument();
  });
}

// A file waits while work runs (a processing run, a save between its files), while a
// modal window is up and while a mouse button is held, so that it never starts work of
// its own inside another's or takes a press's release away.
bool DocumentMustWait() {
  return State().backgroundDepth > 0 || QApplication::activeModalWidget() != nullptr ||
         QGuiApplication::mouseButtons() != Qt::NoButton;
}

// One file per pass of the loop, so each is handled before the next arrives.
void DeliverNextDocument() {
  Framework& state = State();
  if (state.quitRequested || state.documents.empty()) return;
  if (DocumentMustWait()) return ScheduleDocumentDelivery(kDeliveryRetryMs);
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

bool IsHandlerInput(QObject* watched, QEvent* event) {
  if (event->isInputEvent()) return true;  // mouse, keys, wheel, touch, context menus
  switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      return true;
    case QEvent::Close:
      // The window manager's close button; the program's own closing sends no event.
      return event->spontaneous() && watched->isWidgetType();
    default:
      return false;
  }
}

bool BackgroundOnlyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (State().backgroundDepth > 0 && IsHandlerInput(watched, event)) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// Files handed over by a later start of the program: each goes to the open-document
// event like a file of the command line; the running windows come to the front.
void LaterStart(const QStringList& paths) {
  Framework& state = State();
  for (const QString& path : paths) state.documents.push_back(FolderItemFromPath(path));
  ScheduleDocumentDelivery();
  QWidget* front = nullptr;
  for (Window* window : OpenWindows()) {
    QWidget* widget = window->Widget();
    if (widget == nullptr || !widget->isVisible()) continue;
    if (widget->isMinimized()) widget->showNormal();
    widget->raise();
    front = widget;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) front = modal;
  if (front != nullptr) front->activateWindow();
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

void InitializeFramework(int& argc, char** argv, Instances instances) {
  Framework& state = State();
  if (state.qtApplication) return;
  // The decoders' and pools' threads free large blocks in bursts, and the allocator keeps
  // what each thread's own arena freed: memory after a run would grow with the runs
  // before it. Two arenas, and a trim when a run ends (platform/movie), keep it level.
  mallopt(M_ARENA_MAX, 2);
  // Blocks of a megabyte and more (pictures, frames, pixel rows) get pages of their own,
  // which go back to the system when freed, instead of holes in an arena that the next
  // run's different sizes may not fit.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  state.programName = argc > 0 && argv[0] != nullptr ? argv[0] : "zenithor";
  state.qtArgv[0] = state.programName.data();
  QStringList paths;
  for (int i = 1; i < argc; ++i) {
    paths.append(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath());
    state.documents.push_back(FolderItemFromPath(QString::fromLocal8Bit(argv[i])));
  }
  state.qtApplication = std::make_unique<QApplication>(state.qtArgc, state.qtArgv);
  if (instances == Instances::OnePerDisplay) {
    state.singleInstance = SingleInstance::Claim(paths, &LaterStart);
    if (!state.singleInstance) {
      // The program that runs already took the files: this start ends here.
      state.documents.clear();
      state.qtApplication.reset();
      std::exit(0);
    }
  }
  QApplication::setStyle(new FrameworkStyle);
  // Only Quit ends the program; closing a last window does not.
  QApplication::setQuitOnLastWindowClosed(false);
  state.qtApplication->installEventFilter(&state.fileOpenFilter);
  state.qtApplication->installEventFilter(&state.backgroundOnlyFilter);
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

void RunBackgroundTasks() {
  Framework& state = State();
  ++state.backgroundDepth;
  QCoreApplication::processEvents();
  --state.backgroundDepth;
}

bool RunBackgroundTasksUntil(const std::function<bool()>& done, int timeoutMs) {
  Framework& state = State();
  QElapsedTimer waited;
  waited.start();
  ++state.backgroundDepth;
  bool holds = done();
  while (!holds && waited.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kBackgroundWaitSliceMs);
    holds = done();
  }
  --state.backgroundDepth;
  return holds;
}

bool InBackgroundTasks() { return State().backgroundDepth > 0; }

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
  state.singleInstance.reset();
  if (state.qtApplication) {
    state.qtApplication->removeEventFilter(&state.backgroundOnlyFilter);
    state.qtApplication->removeEventFilter(&state.fileOpenFilter);
  }
  state.qtApplication.reset();
  return state.exitStatus;
}

int ExitStatus() { return State().exitStatus; }

}  // namespace gui
