/*
 * Wraps a QPushButton: clicks, whether by the user or by Push, reach the Action handler through
 * RunHandler, and Caption passes through ToWidgetText and FromWidgetText.
 */
#include "platform/gui/pushbutton.h"

#include <QPushButton>

#include "platform/gui/application.h"
#include "platform/gui/caption_text.h"

namespace gui {

PushButton::PushButton() : Control(new QPushButton), button_(static_cast<QPushButton*>(Widget())) {
  // Push leads here too, because click() emits clicked; with no Action set, a click does nothing.
  QObject::connect(button_, &QPushButton::clicked, this, [this] {
    if (Action) RunHandler([this] { Action(*this); });
  });
}

QString PushButton::Caption() const { return FromWidgetText(button_->text()); }

void PushButton::SetCaption(const QString& caption) { button_->setText(ToWidgetText(caption)); }

void PushButton::Push() { button_->click(); }

// Returns false for any other name.
bool PushButton::ApplyDesignValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("Caption")) {
    SetCaption(value.toString());
  } else if (name == QLatin1String("Default")) {
    button_->setDefault(value.toBool());
  } else {
    return false;
  }
  return true;
}

}  // namespace gui
