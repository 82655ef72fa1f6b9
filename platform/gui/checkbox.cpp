/*
 * Wraps a QCheckBox whose checked state is the control's Value. The widget's toggled signal runs
 * the Action handler through RunHandler. Captions pass through the "&"-doubling helpers in both
 * directions, so a caption set and read back comes out unchanged.
 */
#include "platform/gui/checkbox.h"

#include <QCheckBox>

#include "platform/gui/application.h"
#include "platform/gui/caption_text.h"

namespace gui {

CheckBox::CheckBox() : Control(new QCheckBox), box_(static_cast<QCheckBox*>(Widget())) {
  // Action is read each time the signal fires, so a toggle before a handler is attached does
  // nothing. Qt emits toggled only when the state really changes, whether by a click or by
  // setChecked.
  QObject::connect(box_, &QCheckBox::toggled, this, [this] {
    if (Action) RunHandler([this] { Action(*this); });
  });
}

// Undoes the doubling, so "A&B" set here reads back as "A&B", not "A&&B".
QString CheckBox::Caption() const { return FromWidgetText(box_->text()); }
void CheckBox::SetCaption(const QString& caption) { box_->setText(ToWidgetText(caption)); }
bool CheckBox::Value() const { return box_->isChecked(); }
void CheckBox::SetValue(bool checked) { box_->setChecked(checked); }

bool CheckBox::ApplyDesignValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("Caption")) {
    SetCaption(value.toString());
  } else if (name == QLatin1String("Value")) {
    SetValue(value.toBool());
  } else {
    return false;
  }
  return true;
}

}  // namespace gui
