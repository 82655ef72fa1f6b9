#pragma once
// A canvas: the program draws it in its Paint event. Design values: EraseBackground (true:
// the canvas is cleared, showing what lies beneath, before each Paint), AcceptFocus,
// UseFocusRing, AcceptTabs (kept). The Graphics of a paint has SmoothScaling on.

#include <functional>

#include "platform/gui/control.h"

namespace gui {

class Graphics;

class Canvas : public Control {
 public:
  Canvas();

  std::function<void(Canvas&, Graphics&)> Paint;

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;

 private:
  class Surface;
  friend class Surface;
  void RaisePaint(QWidget& surface);
};

}  // namespace gui
