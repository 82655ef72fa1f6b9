/*
 * Wraps a QLineEdit for text, selection and look. SelStart and SelLength read Qt's selection or
 * cursor. Their setters clamp to the text and rebuild the selection from the cursor. Colour design
 * values are kept in fields and written together into the widget's palette.
 */
#include "platform/gui/editfield.h"

#include <QLineEdit>

#include "platform/gui/window_widgets.h"

namespace gui {

EditField::EditField() : Control(new QLineEdit), edit_(static_cast<QLineEdit*>(Widget())) {
  // A drag over the field belongs to its window: a file dropped there reaches the
  // window's drop events and is never inserted as text.
  edit_->setAcceptDrops(false);
}

QString EditField::Text() const { return edit_->text(); }

void EditField::SetText(const QString& text) { edit_->setText(text); }

int EditField::SelStart() const {
  // With no selection the cursor position counts as the start, and the length is then 0.
  return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}

void EditField::SetSelStart(int start) {
  // Like the framework's: moving the start empties the selection.
  edit_->setCursorPosition(std::clamp(start, 0, static_cast<int>(edit_->text().size())));
}

int EditField::SelLength() const { return static_cast<int>(edit_->selectedText().size()); }

void EditField::SetSelLength(int length) {
  // The selection always begins at the current SelStart. Only the length is clamped to the text
  // that remains.
  const int start = SelStart();
  const int available = static_cast<int>(edit_->text().size()) - start;
  // On "hello" with start 2, a length of 10 becomes 3 and selects "llo". A length of 0 or less
  // only places the cursor.
  const int clamped = std::clamp(length, 0, std::max(available, 0));
  if (clamped == 0) {
    edit_->setCursorPosition(start);
  } else {
    edit_->setSelection(start, clamped);
  }
}

void EditField::ApplyColors() {
  QPalette palette = edit_->palette();
  // Text colours the typed characters, and Base the field's background.
  palette.setColor(QPalette::Text, textColor_);
  palette.setColor(QPalette::Base, backColor_);
  edit_->setPalette(palette);
}

bool EditField::ApplyDesignValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("Text")) {
    SetText(value.toString());
  } else if (name == QLatin1String("Border")) {
    edit_->setFrame(value.toBool());
  } else if (name == QLatin1String("ReadOnly")) {
    edit_->setReadOnly(value.toBool());
  } else if (name == QLatin1String("Password")) {
    edit_->setEchoMode(value.toBool() ? QLineEdit::Password : QLineEdit::Normal);
  } else if (name == QLatin1String("LimitText")) {
    const int limit = value.toInt();
    // 0 or a negative value means no limit, given as Qt's default maximum of 32767.
    edit_->setMaxLength(limit > 0 ? limit : 32767);
  } else if (name == QLatin1String("Alignment")) {
    const int align = value.toInt();
    // 0, 1 and any unknown value all align left.
    edit_->setAlignment(align == 2   ? Qt::AlignHCenter
                        : align == 3 ? Qt::AlignRight
                                     : Qt::AlignLeft);
  } else if (name == QLatin1String("TextColor")) {
    textColor_ = DesignColor(value);
    ApplyColors();
  } else if (name == QLatin1String("BackColor")) {
    backColor_ = DesignColor(value);
    ApplyColors();
  } else {
    return false;
  }
  return true;
}

}  // namespace gui
