/*
 * Wraps a QProgressBar with its text hidden, whose maximum and value are set from code or from the
 * design values Maximum and Value and are kept at 0 or more.
 */
#include "platform/gui/progressbar.h"

#include <QProgressBar>

namespace gui {

// A new bar starts empty, on a range of 0 to 100.
ProgressBar::ProgressBar() : Control(new QProgressBar), bar_(static_cast<QProgressBar*>(Widget())) {
  bar_->setTextVisible(false);
  bar_->setRange(0, 100);
  bar_->setValue(0);
}

int ProgressBar::Maximum() const { return bar_->maximum(); }

// Keeps the maximum at 0 or more, so the std::clamp in SetValue always gets a low bound no higher
// than its high one; SetMaximum(-5) gives 0.
void ProgressBar::SetMaximum(int maximum) { bar_->setMaximum(std::max(maximum, 0)); }

int ProgressBar::Value() const { return bar_->value(); }

// A value outside 0..Maximum shows as the nearest end.
void ProgressBar::SetValue(int value) { bar_->setValue(std::clamp(value, 0, bar_->maximum())); }

bool ProgressBar::ApplyDesignValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("Maximum")) {
    SetMaximum(value.toInt());
  } else if (name == QLatin1String("Value")) {
    SetValue(value.toInt());
  } else {
    return false;
  }
  return true;
}

}  // namespace gui
