#pragma once
// Windows. A window class derives from Window, builds itself in its construction hooks
// and answers the events it overrides; every other event keeps the framework's default.
//
// The framework owns every constructed window: it keeps the open ones in its list, and
// a window that closes (by Close or by the user) raises Event_Close, leaves the list and
// is destroyed once control returns to the event loop. Windows are made with new, never
// on the stack; OpenInstance makes and constructs them for the single-instance accessors:
//
//   class wndSkybox* wndSkybox() {
//     return gui::OpenInstance<class wndSkybox>("wndSkybox.wndSkybox");
//   }
//
// Window coordinates: (0, 0) is the top left of the content area, below the menu bar
// where the window has one; Width and Height are the content area's.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/designvalues.h"
#include "platform/gui/graphics.h"
#include "platform/gui/menu.h"
#include "platform/gui/picture.h"

class QEventLoop;
class QMainWindow;
class QWidget;

namespace gui {

class DragItem;
class WindowWidget;
class ContentArea;

// A control or window looked up by a name it does not have, or of another kind.
class LookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Window : public QObject, public MenuHost {
 public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The framework's construction: registers the window as its class's open instance
  // (when it has a class name), runs Layout, CreateControls and AddMenuHandlers(*this),
  // raises the controls' Open events and then Event_Open, and shows the window when its
  // design Visible is true. Event_Open comes before the window is first shown, so a
  // window can size, place and shape itself unseen. An exception leaves the window
  // unregistered and passes to the caller.
  void Construct();

  // The full class name the window is registered under ("wndSkybox.wndSkybox"); empty
  // for a window that is not an open instance of a class.
  QString ClassName() const { return className_; }
  void SetClassName(const QString& name) { className_ = name; }

  // Construction hooks.
  virtual void Layout() {}
  virtual void CreateControls() {}
  virtual void AddMenuHandlers(Window& /*window*/) {}

  // Events.
  virtual void Event_Open() {}
  virtual void Event_Close() {}
  virtual void Event_EnableMenuItems() {}
  // A drag of accepted files entered the window; return true to refuse it.
  virtual bool Event_DragEnter(DragItem& /*item*/, int /*action*/) { return false; }
  // An accepted drag left without a drop (no DragExit follows a drop).
  virtual void Event_DragExit(DragItem& /*item*/, int /*action*/) {}
  virtual void Event_DropObject(DragItem& /*item*/, int /*action*/) {}
  // Draws the window's own content, over its background and under its controls.
  virtual void Event_Paint(Graphics& /*g*/) {}
  // Return true to receive the press's Event_MouseUp.
  virtual bool Event_MouseDown(int /*x*/, int /*y*/) { return false; }
  virtual void Event_MouseUp(int /*x*/, int /*y*/) {}

  // Drag actions passed to the drag events.
  static constexpr int kDragActionDefault = 0;
  static constexpr int kDragActionCopy = 1;
  static constexpr int kDragActionMove = 2;
  static constexpr int kDragActionLink = 3;

  // Window design values, in order: Width, Height, MinWidth, MinHeight, MaxWidth,
  // MaxHeight, Left, Top, Title, Visible, Frame (0 document window, 8 sheet: no buttons,
  // and the user cannot close it, only Close does),
  // MacProcID (1104: no frame, no title bar), Resizeable, CloseButton, MinimizeButton,
  // MaximizeButton, HasBackColor, BackColor; others (Placement, Composite, FullScreen,
  // LiveResize, MenuBarVisible, BalloonHelp, ...) are kept.
  void ApplyDesignValues(const DesignValues& values);
  QVariant DesignValue(const QString& name) const { return designValues_.Get(name); }

  QString Title() const;
  void SetTitle(const QString& title);
  // The content area's place on the screen and its size.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  bool Visible() const;
  void SetVisible(bool visible);

  bool HasBackColor() const { return hasBackColor_; }
  void SetHasBackColor(bool on);
  QColor BackColor() const { return backColor_; }
  void SetBackColor(const QColor& color);
  // A picture drawn under everything at (0, 0); nil for none.
  void SetBackdrop(PictureRef picture);
  PictureRef Backdrop() const { return backdrop_; }

  void Show();
  void Hide();
  // Raises Event_Close, hides the window, removes it from the open instances and
  // destroys it once control returns to the event loop. A second call does nothing.
  void Close();
  bool IsClosed() const { return closed_; }
  bool IsSheet() const;
  // Shows the window application-modal; returns once it has closed (or the application
  // quits).
  void ShowModal();
  // Shows the window as a sheet of `parent`: window-modal, over the parent, at the top
  // of its content area. Processes no events, so the sheet is first painted as its
  // caller has set it up: the first Refresh that follows waits (running background
  // tasks only) until the sheet is on the screen, then paints it. `facing` is ignored.
  void ShowWithin(Window& parent, int facing = -1);

  // Repaints the whole window and its controls at once, and removes whatever
  // WindowGraphics drew.
  void Refresh(bool eraseBackground = true);
  // A surface drawing straight onto the window, over everything; what it draws lasts
  // until the next Refresh.
  Graphics WindowGraphics();

  // From now on, drags of files that the registered file type `fileTypeName` admits
  // raise the drag events.
  void AcceptFileDrop(const QString& fileTypeName);

  // Installs `bar` as the window's menu bar (see menu.h); nil removes it.
  void SetMenuBar(MenuItemRef bar);
  MenuItemRef MenuBar() const { return menuBar_; }
  // Binds a menu handler to an item name; it runs when the item is chosen while this
  // window is in front.
  void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
  std::function<bool()> MenuHandler(const QString& itemName) const override;
  void RunEnableMenuItems() override;

  // Creates a control of kind C from `args`, adds it to the window under `name` (and
  // its Index, for a member of a control array) and returns it. The window owns it.
  template <class C, class... A>
  C& AddControl(const QString& name, A&&... args) {
    auto control = std::make_unique<C>(std::forward<A>(args)...);
    C& added = *control;
    Adopt(std::move(control), name);
    return added;
  }
  // The same for the member `index` of the control array `name`.
  template <class C, class... A>
  C& AddControlAt(const QString& name, int index, A&&... args) {
    auto control = std::make_unique<C>(std::forward<A>(args)...);
    control->SetIndex(index);
    C& added = *control;
    Adopt(std::move(control), name);
    return added;
  }
  // The control added under `name` (and `index`); throws LookupError when there is
  // none or it is not a C.
  template <class C = gui::Control>
  C& Control(const QString& name, int index = -1) const {
    gui::Control* found = FindControl(name, index);
    auto* typed = dynamic_cast<C*>(found);
    if (typed == nullptr) ThrowLookupError(name, index, found != nullptr);
    return *typed;
  }
  // The control added under `name` (and `index`), or null.
  gui::Control* FindControl(const QString& name, int index = -1) const;
  // Every control, in the order they were added.
  std::vector<gui::Control*> Controls() const;

  // Cuts the window to the black pixels of `mask` (black keeps, white cuts; the mask's
  // top left at the window's), so the desktop shows through and clicks go through there.
  void SetShapeMask(const Picture& mask);
  // Gives the window a transparent background where a compositing manager runs, so its
  // unpainted parts show the desktop; without one it does nothing (they would show
  // black). Call it before the window is first shown.
  void MakeTransparent();

  // The top-level Qt widget, and the content area where controls live.
  QWidget* Widget() const;
  QWidget* ContentWidget() const;

 private:
  friend class WindowWidget;
  friend class ContentArea;
  friend class gui::Control;

  void Adopt(std::unique_ptr<gui::Control> control, const QString& name);
  [[noreturn]] void ThrowLookupError(const QString& name, int index, bool wrongKind) const;
  void UpdateControlsShown();
  // Removes what WindowGraphics drew.
  void ClearOverlay();
  void ApplyFlags();
  void ApplySizeLimits();
  void ApplyTabOrder();
  void PaintContent(QWidget& content);
  bool AdmitsDrag(const QList<QUrl>& urls) const;

  // Drag and drop, from the content widget's Qt events.
  bool DragEntered(const QList<QUrl>& urls, int action);
  bool DragInside() const { return dragEntered_; }
  void DragLeft();
  void Dropped(const QList<QUrl>& urls, int action);

  QString className_;
  QPointer<WindowWidget> widget_;
  QPointer<ContentArea> content_;
  QPointer<QWidget> overlayView_;
  PictureRef overlay_;
  std::vector<std::unique_ptr<gui::Control>> controls_;
  DesignValueStore designValues_;
  MenuItemRef menuBar_;
  std::map<QString, std::function<bool()>> menuHandlers_;
  QStringList acceptedFileTypes_;
  QList<QUrl> dragUrls_;
  int dragAction_ = 0;
  PictureRef backdrop_;
  QColor backColor_ = Qt::white;
  bool hasBackColor_ = false;
  int width_ = 300, height_ = 300;
  int minWidth_ = 64, minHeight_ = 64, maxWidth_ = 32000, maxHeight_ = 32000;
  int frame_ = 0;
  int procId_ = 0;
  bool resizeable_ = true;
  bool closeButton_ = true, minimizeButton_ = true, maximizeButton_ = true;
  bool designVisible_ = true;
  bool constructed_ = false;
  bool closed_ = false;
  bool destroying_ = false;
  bool dragEntered_ = false;
  bool awaitingExpose_ = false;
  QEventLoop* modalLoop_ = nullptr;
};

// The open window registered under `className`, or null.
Window* FindOpenWindow(const QString& className);
// Every open window, in the order they were constructed.
std::vector<Window*> OpenWindows();

// The open instance of window class W registered under `className`; when there is none,
// a new W is made, registered under that name and constructed (Window::Construct).
template <class W>
W* OpenInstance(const QString& className) {
  if (Window* open = FindOpenWindow(className)) {
    if (auto* typed = dynamic_cast<W*>(open)) return typed;
    throw LookupError("the open window \"" + className.toStdString() + "\" is of another class");
  }
  auto* window = new W();
  window->SetClassName(className);
  window->Construct();
  return window;
}

}  // namespace gui
