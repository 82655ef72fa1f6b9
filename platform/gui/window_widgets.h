#pragma once
// The Qt widgets behind a Window, and helpers the GUI layer's files share. Private to
// platform/gui.

#include <QMainWindow>
#include <QVariant>
#include <functional>

namespace gui {

class Window;

// The top-level widget: closing it by the window manager closes the Window.
class WindowWidget final : public QMainWindow {
 public:
  explicit WindowWidget(Window& owner) : owner_(&owner) {}
  void Detach() { owner_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Window* owner_;
};

// The content area: window coordinates, the window's own painting, mouse and drops.
class ContentArea final : public QWidget {
 public:
  explicit ContentArea(Window& owner) : owner_(&owner) {}
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  Window* owner_;
  bool pressed_ = false;
};

// What WindowGraphics draws, shown over every control; mouse input passes through it.
class OverlayView final : public QWidget {
 public:
  OverlayView(QWidget* parent, const QImage* image);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage* image_;
};

// Runs a paint handler. Nothing may open a dialog inside a paint event, so an exception
// is handed to HandleUnhandledException from the event loop, after the paint.
void RunPaintHandler(const std::function<void()>& handler);

// True when a compositing manager runs on the display (X11: the _NET_WM_CM_S0 selection
// has an owner; Wayland always composites).
bool CompositorRunning();

// A colour design value: a QColor, "#rrggbb" text or an integer 0xRRGGBB.
QColor DesignColor(const QVariant& value);

}  // namespace gui
