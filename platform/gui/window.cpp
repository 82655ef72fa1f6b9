// A window's life, its design values, its size and its controls.

#include "platform/gui/window.h"

#include <QLayout>
#include <QMenuBar>
#include <algorithm>

#include "platform/gui/application.h"
#include "platform/gui/window_registry.h"
#include "platform/gui/window_widgets.h"

namespace gui {

namespace {
// Frame design values the toolkit tells apart.
constexpr int kFrameSheet = 8;
// The window definition of a plain window without frame or title bar.
constexpr int kProcIdNoFrame = 1104;
}  // namespace

// The content area is the main window's central widget, so a menu bar sits above it. The overlay
// starts as a 1x1 picture that WindowGraphics resizes, and it stays hidden until drawn on.
// AdoptWindow puts the object in the list that DeleteAllWindows deletes from.
Window::Window() : widget_(new WindowWidget(*this)) {
  content_ = new ContentArea(*this);
  widget_->setCentralWidget(content_);
  overlay_ = std::make_shared<Picture>(1, 1);
  overlayView_ = new OverlayView(content_, &overlay_->Image());
  overlayView_->hide();
  AdoptWindow(this);
}

Window::~Window() {
  // Both lists drop the window first. destroying_ then makes any UpdateControlsShown call during
  // the clear below do nothing.
  ForgetWindow(this);
  destroying_ = true;
  // Controls first: a control may still use its widget while it is destroyed.
  controls_.clear();
  // widget_ is a QPointer, so it is null when Qt has already deleted the widget, and both steps
  // are skipped.
  if (widget_) {
    widget_->Detach();
    delete widget_.data();
  }
}

void Window::Construct() {
  // A second call returns at once. Registering before the hooks run means FindOpenWindow, and so
  // OpenInstance, already finds this window from inside Layout or CreateControls.
  if (constructed_) return;
  RegisterOpenWindow(this);
  try {
    Layout();
    CreateControls();
    AddMenuHandlers(*this);
  } catch (...) {
    // On failure the window is marked closed, so Show and Close do nothing. It is then removed
    // from the open list, hidden and queued for deletion before the exception goes on.
    closed_ = true;
    UnregisterOpenWindow(this);
    if (widget_) widget_->hide();
    deleteLater();
    throw;
  }
  // The steps after the hooks work on the controls the hooks created, and each control's Open
  // comes before the window's own Event_Open.
  constructed_ = true;
  ApplyFlags();
  ApplySizeLimits();
  ApplyTabOrder();
  UpdateControlsShown();
  for (const auto& control : controls_) control->RaiseOpen();
  RunHandler([this] { Event_Open(); });
  // designVisible_ holds the Visible value set before construction. The closed_ check keeps a
  // window that Event_Open closed from being shown.
  if (designVisible_ && !closed_) Show();
}

// Every value is stored in designValues_ whatever its name, so DesignValue also returns the kept
// ones. Size and flag values only set fields, and ApplyFlags and ApplySizeLimits run once after
// the loop. For example, Width 400 followed by Resizeable false yields a single fixed
// 400-pixel-wide content area.
void Window::ApplyDesignValues(const DesignValues& values) {
  bool flagsChanged = false;
  bool sizeChanged = false;
  for (const auto& [name, value] : values) {
    designValues_.Set(name, value);
    if (name == QLatin1String("Width")) {
      width_ = value.toInt();
      sizeChanged = true;
    } else if (name == QLatin1String("Height")) {
      height_ = value.toInt();
      sizeChanged = true;
    } else if (name == QLatin1String("MinWidth")) {
      minWidth_ = value.toInt();
      sizeChanged = true;
    } else if (name == QLatin1String("MinHeight")) {
      minHeight_ = value.toInt();
      sizeChanged = true;
    } else if (name == QLatin1String("MaxWidth")) {
      maxWidth_ = value.toInt();
      sizeChanged = true;
    } else if (name == QLatin1String("MaxHeight")) {
      maxHeight_ = value.toInt();
      sizeChanged = true;
    } else if (name == QLatin1String("Resizeable")) {
      resizeable_ = value.toBool();
      // Resizeable decides both the maximize button and whether the size is fixed, so both flags
      // are set.
      flagsChanged = sizeChanged = true;
    } else if (name == QLatin1String("Left")) {
      SetLeft(value.toInt());
    } else if (name == QLatin1String("Top")) {
      SetTop(value.toInt());
    } else if (name == QLatin1String("Title")) {
      SetTitle(value.toString());
    } else if (name == QLatin1String("Visible")) {
      SetVisible(value.toBool());
    } else if (name == QLatin1String("Frame")) {
      frame_ = value.toInt();
      flagsChanged = true;
    } else if (name == QLatin1String("MacProcID")) {
      procId_ = value.toInt();
      flagsChanged = true;
    } else if (name == QLatin1String("CloseButton")) {
      closeButton_ = value.toBool();
      flagsChanged = true;
    } else if (name == QLatin1String("MinimizeButton")) {
      minimizeButton_ = value.toBool();
      flagsChanged = true;
    } else if (name == QLatin1String("MaximizeButton")) {
      maximizeButton_ = value.toBool();
      flagsChanged = true;
    } else if (name == QLatin1String("HasBackColor")) {
      SetHasBackColor(value.toBool());
    } else if (name == QLatin1String("BackColor")) {
      SetBackColor(DesignColor(value));
    }
  }
  if (flagsChanged) ApplyFlags();
  if (sizeChanged) ApplySizeLimits();
}

void Window::ApplyFlags() {
  if (!widget_) return;
  // A sheet is a dialog. Other windows get a customised title bar whose buttons follow the design
  // values, and a maximize button only when the window is also resizeable.
  Qt::WindowFlags flags = IsSheet() ? (Qt::Sheet | Qt::Dialog) : Qt::Window;
  if (IsSheet()) {
    // Like the platform's sheets: a title, no buttons; only the program closes it.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  } else if (procId_ == kProcIdNoFrame) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (closeButton_) flags |= Qt::WindowCloseButtonHint;
    if (minimizeButton_) flags |= Qt::WindowMinimizeButtonHint;
    if (maximizeButton_ && resizeable_) flags |= Qt::WindowMaximizeButtonHint;
  }
  // Unchanged flags return here, so setWindowFlags does not hide a shown window for nothing.
  if (widget_->windowFlags() == flags) return;
  // Changing flags hides a shown window; show it again.
  const bool shown = widget_->isVisible();
  widget_->setWindowFlags(flags);
  if (shown) widget_->show();
}

void Window::ApplySizeLimits() {
  if (!widget_) return;
  // The top level holds the menu bar (where there is one) above the content area.
  const int barHeight =
      widget_->menuWidget() != nullptr && widget_->menuWidget()->isVisibleTo(widget_)
          ? widget_->menuWidget()->sizeHint().height()
          : 0;
  // Width and Height are the content area's, so the top level gets barHeight more height. A
  // 300x300 content area under a visible 22-pixel menu bar makes a 300x322 top level. Negative
  // sizes become 0.
  const QSize content(std::max(width_, 0), std::max(height_, 0));
  if (resizeable_) {
    content_->setMinimumSize(minWidth_, minHeight_);
    content_->setMaximumSize(maxWidth_, maxHeight_);
    widget_->setMinimumSize(minWidth_, minHeight_ + barHeight);
    // std::min keeps the sum within QWIDGETSIZE_MAX, the largest size a widget accepts.
    widget_->setMaximumSize(maxWidth_, std::min(maxHeight_ + barHeight, QWIDGETSIZE_MAX));
    widget_->resize(content.width(), content.height() + barHeight);
  } else {
    // A fixed size sets equal minimum and maximum on both widgets, so the user cannot resize the
    // window.
    content_->setFixedSize(content);
    widget_->setFixedSize(content.width(), content.height() + barHeight);
  }
  content_->updateGeometry();
}

bool Window::IsSheet() const { return frame_ == kFrameSheet; }

QString Window::Title() const { return widget_ ? widget_->windowTitle() : QString(); }

void Window::SetTitle(const QString& title) {
  if (widget_) widget_->setWindowTitle(title);
}

int Window::Left() const {
  if (!widget_) return 0;
  // The content area's offset inside the top level (the menu bar's height, if any) is added, so
  // Left and Top place the content area. A top level at y 50 with a 22-pixel bar gives Top 72.
  return widget_->geometry().left() + content_->geometry().left();
}

int Window::Top() const {
  if (!widget_) return 0;
  return widget_->geometry().top() + content_->geometry().top();
}

int Window::Width() const { return width_; }

int Window::Height() const { return height_; }

void Window::SetLeft(int left) {
  if (!widget_) return;
  QRect geometry = widget_->geometry();
  // This is the inverse of Left: the top level is moved so that its content area lands at left.
  geometry.moveLeft(left - content_->geometry().left());
  widget_->setGeometry(geometry);
}

void Window::SetTop(int top) {
  if (!widget_) return;
  QRect geometry = widget_->geometry();
  geometry.moveTop(top - content_->geometry().top());
  widget_->setGeometry(geometry);
}

void Window::SetWidth(int width) {
  // ApplySizeLimits resizes the widgets to the new content size at once, or fixes them to it when
  // the window is not resizeable.
  width_ = width;
  ApplySizeLimits();
}

void Window::SetHeight(int height) {
  height_ = height;
  ApplySizeLimits();
}

bool Window::Visible() const {
  // Before Construct the widget has not been shown, so the design value is reported instead.
  if (!constructed_) return designVisible_;
  return widget_ && widget_->isVisible();
}

void Window::SetVisible(bool visible) {
  // Before construction only the design value changes; Construct shows the window later when it is
  // true.
  if (!constructed_) {
    designVisible_ = visible;
  } else if (visible) {
    Show();
  } else {
    Hide();
  }
}

void Window::SetHasBackColor(bool on) {
  hasBackColor_ = on;
  // update schedules a repaint in which PaintContent draws the new background.
  if (content_) content_->update();
}

void Window::SetBackColor(const QColor& color) {
  backColor_ = color;
  if (content_) content_->update();
}

void Window::SetBackdrop(PictureRef picture) {
  backdrop_ = std::move(picture);
  if (content_) content_->update();
}

void Window::SetMenuBar(MenuItemRef bar) {
  menuBar_ = std::move(bar);
  if (!widget_) return;
  InstallMenuBar(*widget_, menuBar_, *this, ApplicationMenuHost());
  // A new or removed bar changes the height that ApplySizeLimits adds above the content area.
  ApplySizeLimits();
}

void Window::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
  // A second handler for the same item name replaces the first.
  menuHandlers_[itemName] = std::move(handler);
}

std::function<bool()> Window::MenuHandler(const QString& itemName) const {
  const auto found = menuHandlers_.find(itemName);
  // An empty function is returned when no handler is bound.
  return found != menuHandlers_.end() ? found->second : std::function<bool()>();
}

void Window::RunEnableMenuItems() {
  RunHandler([this] { Event_EnableMenuItems(); });
}

void Window::Adopt(std::unique_ptr<gui::Control> control, const QString& name) {
  // Name and index together identify a control. A duplicate pair throws before the control is
  // added, and the unique_ptr still owns it and frees it. An index of -1 marks a control outside
  // any array.
  if (FindControl(name, control->Index()) != nullptr) {
    throw LookupError(
        "the window already has a control \"" + name.toStdString() + "\"" +
        (control->Index() >= 0 ? "(" + std::to_string(control->Index()) + ")" : std::string()));
  }
  control->AddTo(*this, name);
  controls_.push_back(std::move(control));
  // The overlay is raised after each new control, so what WindowGraphics draws stays above every
  // control.
  overlayView_->raise();
}

gui::Control* Window::FindControl(const QString& name, int index) const {
  // This is a linear search in the order controls were added.
  for (const auto& control : controls_) {
    if (control->Name() == name && control->Index() == index) return control.get();
  }
  return nullptr;
}

std::vector<gui::Control*> Window::Controls() const {
  std::vector<gui::Control*> all;
  all.reserve(controls_.size());
  for (const auto& control : controls_) all.push_back(control.get());
  return all;
}

void Window::ThrowLookupError(const QString& name, int index, bool wrongKind) const {
  std::string what = "control \"" + name.toStdString() + "\"";
  if (index >= 0) what += "(" + std::to_string(index) + ")";
  // wrongKind separates a control of another type from a missing one. For example, name x with
  // index 2 gives control "x"(2) is of another kind.
  throw LookupError(wrongKind ? what + " is of another kind" : "no " + what + " on the window");
}

void Window::UpdateControlsShown() {
  // Nothing runs while the destructor clears controls_.
  if (destroying_) return;
  for (const auto& control : controls_) control->UpdateShown();
}

void Window::ApplyTabOrder() {
  // Keyboard focus goes by TabIndex within each container, containers taking the place
  // of their own TabIndex: the key of a control is the TabIndex path from the window.
  struct Entry {
    std::vector<int> key;
    QWidget* widget;
  };
  std::vector<Entry> entries;
  for (const auto& control : controls_) {
    QWidget* widget = control->Widget();
    // Controls without a widget, or whose widget takes no focus, are left out of the order.
    if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus) continue;
    // For example, a control with TabIndex 2 inside a container with TabIndex 1 gets key {1, 2}.
    // That sorts after the container's own {1} and before a top-level {2}.
    std::vector<int> key{control->TabIndex()};
    // steps limits the walk up the containers to the number of controls, so a chain of containers
    // that leads back on itself still ends.
    size_t steps = 0;
    for (const gui::Control* up = control->Container(); up != nullptr && steps < controls_.size();
         up = up->Container(), ++steps) {
      key.insert(key.begin(), up->TabIndex());
    }
    entries.push_back({std::move(key), widget});
  }
  // stable_sort keeps the adding order among equal keys.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  // Linking each pair of neighbours with setTabOrder sets the whole order; with fewer than two
  // entries nothing is set.
  for (size_t i = 1; i < entries.size(); ++i) {
    QWidget::setTabOrder(entries[i - 1].widget, entries[i].widget);
  }
}

QWidget* Window::Widget() const { return widget_.data(); }

QWidget* Window::ContentWidget() const { return content_; }

}  // namespace gui
