#pragma once
// A progress bar without text. Design values: Maximum, Value.

#include "platform/gui/control.h"

class QProgressBar;

namespace gui {

class ProgressBar : public Control {
 public:
  ProgressBar();

  int Maximum() const;
  void SetMaximum(int maximum);
  int Value() const;
  void SetValue(int value);

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;

 private:
  QProgressBar* bar_;
};

}  // namespace gui
