// Showing, closing and drawing on a window.

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QRegion>
#include <QWindow>

#include "platform/gui/application.h"
#include "platform/gui/window.h"
#include "platform/gui/window_registry.h"
#include "platform/gui/window_widgets.h"

namespace gui {

namespace {
// How long a sheet's first Refresh waits for the window system to put it on the screen.
constexpr int kExposeWaitMs = 2000;
}  // namespace

void Window::Show() {
  if (closed_ || !widget_) return;
  widget_->show();
  widget_->raise();
}

void Window::Hide() {
  if (widget_) widget_->hide();
}

void Window::Close() {
  if (closed_) return;
  closed_ = true;
  RunHandler([this] { Event_Close(); });
  UnregisterOpenWindow(this);
  if (widget_) {
    const bool wasActive = widget_->isActiveWindow();
    widget_->hide();
    // A sheet hands the keyboard back to its parent (as window managers do; without one
    // no window would be active).
    QWidget* parent = widget_->parentWidget();
    if (wasActive && parent != nullptr && parent->isVisible()) parent->activateWindow();
  }
  if (modalLoop_ != nullptr) modalLoop_->quit();
  deleteLater();
}

void Window::ShowModal() {
  if (closed_ || !widget_) return;
  // Modality takes effect when a window is shown.
  if (widget_->isVisible()) widget_->hide();
  widget_->setWindowModality(Qt::ApplicationModal);
  Show();
  QPointer<QWidget> previous = QApplication::activeWindow();
  QEventLoop loop;
  modalLoop_ = &loop;
  QPointer<Window> self(this);
  loop.exec();
  if (self) self->modalLoop_ = nullptr;
  // The keyboard goes back where it was.
  if (previous && previous->isVisible()) previous->activateWindow();
}

void Window::ShowWithin(Window& parent, int /*facing*/) {
  if (closed_ || !widget_ || !parent.widget_) return;
  QWidget* parentWidget = parent.widget_;
  // A transient dialog of the parent, which the parent's input waits for.
  widget_->setParent(parentWidget,
                     (widget_->windowFlags() & ~Qt::WindowType_Mask) | Qt::Sheet | Qt::Dialog);
  widget_->setWindowModality(Qt::WindowModal);
  ApplySizeLimits();
  // Like a sheet: centred on the parent, at the top of its content area.
  const QPoint parentContent = parent.content_->mapToGlobal(QPoint(0, 0));
  widget_->move(parentContent.x() + (parent.Width() - widget_->width()) / 2, parentContent.y());
  Show();
  // No event is processed here, so nothing paints the sheet before its caller has set
  // it up; its first Refresh waits until it is on the screen. Over a parent that is not
  // on the screen it never will be.
  awaitingExpose_ = parentWidget->isVisible() && !parentWidget->isMinimized();
}

void Window::Refresh(bool /*eraseBackground*/) {
  if (!widget_) return;
  ClearOverlay();
  if (awaitingExpose_) {
    awaitingExpose_ = false;
    QPointer<QWidget> widget(widget_.data());
    RunBackgroundTasksUntil(
        [widget] {
          return !widget || (widget->windowHandle() && widget->windowHandle()->isExposed());
        },
        kExposeWaitMs);
    if (!widget_) return;
  }
  widget_->repaint();
}

void Window::ClearOverlay() {
  if (overlayView_ && overlayView_->isVisible()) {
    overlay_->Image().fill(Qt::transparent);
    overlayView_->hide();
  }
}

Graphics Window::WindowGraphics() {
  const QSize size(std::max(Width(), 1), std::max(Height(), 1));
  if (overlay_->Image().size() != size) {
    overlay_->Image() = QImage(size, QImage::Format_ARGB32_Premultiplied);
    overlay_->Image().fill(Qt::transparent);
  }
  QPointer<QWidget> view = overlayView_;
  return Graphics(*overlay_, [view] {
    if (!view) return;
    view->show();
    view->raise();
    view->update();
  });
}

void Window::SetShapeMask(const Picture& mask) {
  if (!widget_) return;
  const QImage& image = mask.Image();
  // Black (dark, opaque) pixels keep the window, the rest cut it.
  QImage bits(image.size(), QImage::Format_MonoLSB);
  bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  bits.fill(0);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) >= 128 && qGray(row[x]) < 128) bits.setPixel(x, y, 1);
    }
  }
  QRegion region(QBitmap::fromImage(bits));
  region.translate(content_->geometry().topLeft());
  widget_->setMask(region);
}

void Window::MakeTransparent() {
  if (!widget_ || !CompositorRunning()) return;
  widget_->setAttribute(Qt::WA_TranslucentBackground);
}

}  // namespace gui
