#pragma once
// A one-line text field. Design values: Text, Border, ReadOnly, Password, LimitText
// (0: no limit), Alignment (0 default/left, 1 left, 2 centre, 3 right), TextColor,
// BackColor. Other edit-field values (Multiline, Styled, Format, Mask, ...) are kept.
// The field takes no drops: what is dragged over it goes to its window's drop events.

#include <QColor>

#include "platform/gui/control.h"

class QLineEdit;

namespace gui {

class EditField : public Control {
 public:
  EditField();

  QString Text() const;
  void SetText(const QString& text);
  // Selection in characters from the start of the text.
  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);

  QLineEdit* LineEdit() const { return edit_; }

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;

 private:
  void ApplyColors();

  QLineEdit* edit_;
  QColor textColor_ = Qt::black;
  QColor backColor_ = Qt::white;
};

}  // namespace gui
