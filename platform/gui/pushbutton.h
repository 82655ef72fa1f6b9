#pragma once
// A push button. Design values: Caption (shown as it stands: "&" is no access key),
// Default, Cancel.

#include <functional>

#include "platform/gui/control.h"

class QPushButton;

namespace gui {

class PushButton : public Control {
 public:
  PushButton();

  QString Caption() const;
  void SetCaption(const QString& caption);
  // Runs Action as a click would (nothing when the button is disabled).
  void Push();

  // The user clicked the button (or Push was called).
  std::function<void(PushButton&)> Action;

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;

 private:
  QPushButton* button_;
};

}  // namespace gui
