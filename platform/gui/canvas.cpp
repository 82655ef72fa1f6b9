#include "platform/gui/canvas.h"

#include <QPainter>

#include "platform/gui/graphics.h"
#include "platform/gui/window_widgets.h"

namespace gui {

// The canvas widget: draws nothing of its own, so what lies beneath shows where Paint
// draws nothing (the cleared background).
class Canvas::Surface final : public QWidget {
 public:
  void SetOwner(Canvas* owner) { owner_ = owner; }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    if (owner_ != nullptr) owner_->RaisePaint(*this);
  }

 private:
  Canvas* owner_ = nullptr;
};

Canvas::Canvas() : Control(new Surface) {
  auto* surface = static_cast<Surface*>(Widget());
  surface->SetOwner(this);
  surface->setFocusPolicy(Qt::NoFocus);
}

void Canvas::RaisePaint(QWidget& surface) {
  if (!Paint) return;
  QPainter painter(&surface);
  Graphics g(painter, surface.width(), surface.height());
  g.SmoothScaling = true;
  RunPaintHandler([&] { Paint(*this, g); });
}

bool Canvas::ApplyDesignValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("AcceptFocus")) {
    Widget()->setFocusPolicy(value.toBool() ? Qt::StrongFocus : Qt::NoFocus);
    return true;
  }
  return false;
}

}  // namespace gui
