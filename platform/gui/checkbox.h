#pragma once
// A check box. Design values: Caption (shown as it stands: "&" is no access key), Value
// (bool).

#include <functional>

#include "platform/gui/control.h"

class QCheckBox;

namespace gui {

class CheckBox : public Control {
 public:
  CheckBox();

  QString Caption() const;
  void SetCaption(const QString& caption);
  bool Value() const;
  void SetValue(bool checked);

  // Value changed, by the user or by SetValue once a handler is attached.
  std::function<void(CheckBox&)> Action;

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;

 private:
  QCheckBox* box_;
};

}  // namespace gui
