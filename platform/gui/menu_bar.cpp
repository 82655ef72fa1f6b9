// Shows a menu tree as the QMenuBar of a window, dispatches its commands to the hosts'
// handlers and keeps the items' enabled state current.

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <exception>
#include <utility>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/menu.h"
#include "platform/gui/menu_edit.h"

namespace gui {

namespace {

// "Cmd+O" -> Ctrl+O, "Option+Cmd+S" -> Alt+Ctrl+S. The rest is Qt's portable key text.
QKeySequence ShortcutFromText(const QString& text) {
  if (text.trimmed().isEmpty()) return {};
  QString portable = text;
  portable.replace(
      QRegularExpression("\\b(Cmd|Command)\\b", QRegularExpression::CaseInsensitiveOption), "Ctrl");
  portable.replace(QRegularExpression("\\bOption\\b", QRegularExpression::CaseInsensitiveOption),
                   "Alt");
  return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

QAction::MenuRole RoleOf(MenuItemKind kind) {
  switch (kind) {
    case MenuItemKind::Quit:
      return QAction::QuitRole;
    case MenuItemKind::ApplicationMenu:
      return QAction::ApplicationSpecificRole;
    case MenuItemKind::Plain:
      break;
  }
  // Not TextHeuristicRole: a caption alone must not move an item to another menu.
  return QAction::NoRole;
}

// A host the bar may outlive. Windows and the application are QObjects; such a host is
// watched so that a destroyed one is skipped rather than called.
class HostRef {
 public:
  explicit HostRef(MenuHost* host)
      : host_(host), object_(dynamic_cast<QObject*>(host)), watched_(object_ != nullptr) {}
  MenuHost* Get() const { return watched_ && object_.isNull() ? nullptr : host_; }

 private:
  MenuHost* host_;
  QPointer<QObject> object_;
  bool watched_;
};

// Everything one installed bar needs; a child of its QMenuBar, so it goes with it.
class MenuBarBinding final : public QObject {
 public:
  MenuBarBinding(QMainWindow& window, QMenuBar& menuBar, MenuItemRef bar, MenuHost& windowHost,
                 MenuHost* appHost)
      : QObject(&menuBar),
        window_(&window),
        bar_(std::move(bar)),
        windowHost_(&windowHost),
        appHost_(appHost) {
    AddChildren(menuBar, *bar_);
    ShowEnabledState();
    window.installEventFilter(this);
  }

 protected:
  // Before Qt matches a key against the window's shortcuts it sends ShortcutOverride to
  // the focus widget, which passes it up to the window unless the widget wants the key
  // itself (a line edit keeps Ctrl+C). Updating the items here means a shortcut fires
  // exactly when its item is enabled now.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::ShortcutOverride && IsInstalled() &&
        IsOwnShortcut(*static_cast<QKeyEvent*>(event))) {
      RunEnablingPass();
    }
    return false;
  }

 private:
  // QMenuBar and QMenu share these calls but no base class that has them.
  template <class Container>
  void AddChildren(Container& container, const MenuItem& parent) {
    for (int i = 0; i < parent.Count(); ++i) {
      const MenuItemRef item = parent.Item(i);
      if (item->IsSeparator()) {
        container.addSeparator();
      } else if (item->Count() > 0) {
        QMenu* menu = container.addMenu(item->Text);
        connect(menu, &QMenu::aboutToShow, this, [this] { RunEnablingPass(); });
        items_.emplace_back(menu->menuAction(), item);
        AddChildren(*menu, *item);
      } else {
        QAction* action = container.addAction(item->Text);
        action->setShortcut(ShortcutFromText(item->KeyboardShortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setMenuRole(RoleOf(item->Kind()));
        connect(action, &QAction::triggered, this, [this, item] { Choose(*item); });
        items_.emplace_back(action, item);
      }
    }
  }

  bool IsOwnShortcut(const QKeyEvent& key) const {
    const QKeySequence pressed(key.keyCombination());
    for (const auto& [action, item] : items_) {
      if (!action->shortcut().isEmpty() && action->shortcut() == pressed) return true;
    }
    return false;
  }

  // False once a newer bar has replaced this one (the old one is deleted later).
  bool IsInstalled() const {
    const auto* main = qobject_cast<const QMainWindow*>(window_.data());
    return main != nullptr && main->menuWidget() == parent();
  }

  QLineEdit* FocusedLineEdit() const {
    return window_ ? qobject_cast<QLineEdit*>(window_->focusWidget()) : nullptr;
  }

  bool HasHandler(const QString& name) const {
    for (MenuHost* host : {windowHost_.Get(), appHost_.Get()}) {
      if (host != nullptr && host->MenuHandler(name)) return true;
    }
    return false;
  }

  void AutoEnableBelow(MenuItem& parent, QLineEdit* field) {
    for (int i = 0; i < parent.Count(); ++i) {
      MenuItem& item = *parent.Item(i);
      if (item.AutoEnable) {
        item.Enabled = item.Count() > 0 || item.Kind() == MenuItemKind::Quit ||
                       HasHandler(item.Name) ||
                       EditCommandCanAct(EditCommandNamed(item.Name), field);
      }
      AutoEnableBelow(item, field);
    }
  }

  void RunEnablingPass() {
    // An enabling event that runs an event loop could open a menu again.
    if (inPass_) return;
    inPass_ = true;
    const QPointer<MenuBarBinding> alive(this);
    try {
      AutoEnableBelow(*bar_, FocusedLineEdit());
      if (MenuHost* host = windowHost_.Get()) host->RunEnableMenuItems();
      if (!alive) return;
      if (MenuHost* host = appHost_.Get()) host->RunEnableMenuItems();
    } catch (...) {
      HandleUnhandledException(std::current_exception());
    }
    if (!alive) return;
    inPass_ = false;
    ShowEnabledState();
  }

  void ShowEnabledState() {
    for (const auto& [action, item] : items_) action->setEnabled(item->Enabled);
  }

  // A handler that returns true has handled the command; false passes it on.
  void Choose(const MenuItem& item) {
    const QPointer<MenuBarBinding> alive(this);
    try {
      if (RunBoundHandler(windowHost_, item.Name)) return;
      if (!alive) return;
      if (RunBoundHandler(appHost_, item.Name)) return;
      if (!alive) return;
      if (item.Kind() == MenuItemKind::Quit) {
        Quit(0);
      } else {
        RunEditCommand(EditCommandNamed(item.Name), FocusedLineEdit());
      }
    } catch (...) {
      HandleUnhandledException(std::current_exception());
    }
  }

  static bool RunBoundHandler(const HostRef& host, const QString& name) {
    MenuHost* target = host.Get();
    if (target == nullptr) return false;
    const std::function<bool()> handler = target->MenuHandler(name);
    return handler && handler();
  }

  // A QWidget pointer: the filter still sees events while ~QWidget runs, when the window
  // is no longer a QMainWindow.
  QPointer<QWidget> window_;
  MenuItemRef bar_;
  HostRef windowHost_;
  HostRef appHost_;
  std::vector<std::pair<QAction*, MenuItemRef>> items_;  // every menu and command
  bool inPass_ = false;
};

}  // namespace

void InstallMenuBar(QMainWindow& window, const MenuItemRef& bar, MenuHost& windowHost,
                    MenuHost* appHost) {
  if (!bar) {
    // Deletes the old bar later. (QMainWindow::menuBar() would make an empty one.)
    window.setMenuWidget(nullptr);
    return;
  }
  auto* menuBar = new QMenuBar(&window);
  new MenuBarBinding(window, *menuBar, bar, windowHost, appHost);
  // Replaces (and later deletes) the bar installed before, if any.
  window.setMenuBar(menuBar);
  // The layout would show the new bar at the next pass of the event loop; its shortcuts
  // work only once it is shown.
  if (window.isVisible()) menuBar->show();
}

}  // namespace gui
