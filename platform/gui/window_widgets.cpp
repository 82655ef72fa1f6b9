// The widgets behind a window, and the window events they raise.

#include "platform/gui/window_widgets.h"

#include <QCloseEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

#include "platform/gui/application.h"
#include "platform/gui/dragitem.h"
#include "platform/gui/filetype.h"
#include "platform/gui/window.h"

namespace gui {

namespace {

// Maps Qt's drop action to the window's drag-action numbers. Any other action, IgnoreAction
// included, becomes kDragActionDefault.
int DragAction(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction:
      return Window::kDragActionCopy;
    case Qt::MoveAction:
      return Window::kDragActionMove;
    case Qt::LinkAction:
      return Window::kDragActionLink;
    default:
      return Window::kDragActionDefault;
  }
}

}  // namespace

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window manager's close request: the window closes, whatever it is doing; a
  // sheet waits for the program to close it.
  if (owner_ != nullptr && owner_->IsSheet()) return event->ignore();
  if (owner_ != nullptr) owner_->Close();
  event->accept();
}

QSize ContentArea::sizeHint() const { return {owner_->Width(), owner_->Height()}; }

void ContentArea::paintEvent(QPaintEvent* /*event*/) { owner_->PaintContent(*this); }

void ContentArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // User resizes flow back into width_ and height_, so Width and Height follow the content area,
  // and the overlay is kept covering it.
  owner_->width_ = width();
  owner_->height_ = height();
  if (owner_->overlayView_) owner_->overlayView_->setGeometry(rect());
}

void ContentArea::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  bool claimed = false;
  QPointer<ContentArea> self(this);
  Window* owner = owner_;
  RunHandler([&] { claimed = owner->Event_MouseDown(p.x(), p.y()); });
  // The widget may be gone once the handler returns, so self is checked before members are
  // touched. An unclaimed press is ignored and passes on to the parent widget.
  if (!self) return;
  pressed_ = claimed;
  event->setAccepted(claimed);
}

void ContentArea::mouseReleaseEvent(QMouseEvent* event) {
  // Only a press that Event_MouseDown claimed gets its Event_MouseUp.
  if (!pressed_) return event->ignore();
  pressed_ = false;
  const QPoint p = event->position().toPoint();
  Window* owner = owner_;
  RunHandler([&] { owner->Event_MouseUp(p.x(), p.y()); });
}

void ContentArea::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->hasUrls() ? event->mimeData()->urls() : QList<QUrl>();
  // Only URLs are passed on; DragEntered decides from the accepted file types and Event_DragEnter.
  if (owner_->DragEntered(urls, DragAction(event->proposedAction()))) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void ContentArea::dragMoveEvent(QDragMoveEvent* event) {
  if (owner_->DragInside()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void ContentArea::dragLeaveEvent(QDragLeaveEvent* /*event*/) { owner_->DragLeft(); }

void ContentArea::dropEvent(QDropEvent* event) {
  // A drop that the window did not take at enter is ignored.
  if (!owner_->DragInside()) return event->ignore();
  const QList<QUrl> urls = event->mimeData()->hasUrls() ? event->mimeData()->urls() : QList<QUrl>();
  event->acceptProposedAction();
  owner_->Dropped(urls, DragAction(event->dropAction()));
}

OverlayView::OverlayView(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {
  // Clicks pass through the overlay to the controls beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(parent->rect());
}

void OverlayView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), *image_);
}

void RunPaintHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    // An exception from the paint handler is caught here instead of leaving the paint event. It is
    // reported through HandleUnhandledException once the event loop runs the queued call.
    QTimer::singleShot(0, [error = std::current_exception()] { HandleUnhandledException(error); });
  }
}

QColor DesignColor(const QVariant& value) {
  if (value.typeId() == QMetaType::QColor) return value.value<QColor>();
  if (value.typeId() == QMetaType::QString) return QColor(value.toString());
  // From a number only the red, green and blue bytes are used, so 0xFF0000 gives opaque red.
  const auto rgb = static_cast<QRgb>(value.toUInt());
  return QColor::fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The window's side of those events.

void Window::PaintContent(QWidget& content) {
  QPainter painter(&content);
  if (hasBackColor_) painter.fillRect(content.rect(), backColor_);
  // The back colour is drawn first, then the backdrop at (0, 0), so Event_Paint draws over both.
  if (backdrop_) painter.drawImage(QPoint(0, 0), backdrop_->Image());
  Graphics g(painter, content.width(), content.height());
  RunPaintHandler([&] { Event_Paint(g); });
}

void Window::AcceptFileDrop(const QString& fileTypeName) {
  // A type name is stored once, however often it is accepted.
  if (!acceptedFileTypes_.contains(fileTypeName)) acceptedFileTypes_.append(fileTypeName);
  if (content_) content_->setAcceptDrops(true);
}

bool Window::AdmitsDrag(const QList<QUrl>& urls) const {
  for (const QUrl& url : urls) {
    // The drag is taken if any local file's name is admitted by any accepted type; non-local URLs
    // and unknown type names are skipped.
    if (!url.isLocalFile()) continue;
    const QString name = url.fileName();
    for (const QString& typeName : acceptedFileTypes_) {
      const FileTypeRef type = FindFileType(typeName);
      if (type && type->Admits(name)) return true;
    }
  }
  return false;
}

bool Window::DragEntered(const QList<QUrl>& urls, int action) {
  // Cleared first, so an unadmitted or refused drag leaves the window outside it. The URLs and
  // action are kept for DragLeft's Event_DragExit.
  dragEntered_ = false;
  if (!AdmitsDrag(urls)) return false;
  DragItem item(urls);
  bool refused = false;
  RunHandler([&] { refused = Event_DragEnter(item, action); });
  dragEntered_ = !refused;
  dragUrls_ = urls;
  dragAction_ = action;
  return dragEntered_;
}

void Window::DragLeft() {
  // Event_DragExit follows only a drag the window took.
  if (!dragEntered_) return;
  dragEntered_ = false;
  DragItem item(dragUrls_);
  RunHandler([&] { Event_DragExit(item, dragAction_); });
}

void Window::Dropped(const QList<QUrl>& urls, int action) {
  if (!dragEntered_) return;
  // No DragExit follows a drop.
  dragEntered_ = false;
  DragItem item(urls);
  RunHandler([&] { Event_DropObject(item, action); });
  // The drag is over, so what was drawn for it goes even when the drop led to no redraw.
  ClearOverlay();
}

}  // namespace gui
