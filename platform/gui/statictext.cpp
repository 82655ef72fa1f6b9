/*
 * Shows a plain-text label and passes its mouse events to the handlers of its StaticText. Each
 * setter stores its value and then rebuilds the label through UpdateLabel, so Text keeps exactly
 * what the program gave while the label holds the converted line breaks and ampersands. The nested
 * Label elides a too-wide single line in its middle when painting, and passes a press on unless
 * MouseDown claims it; only a claimed press delivers MouseDrag and MouseUp.
 */
#include "platform/gui/statictext.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "platform/gui/application.h"
#include "platform/gui/window_widgets.h"

namespace gui {

// The label widget: raises the mouse events of its StaticText.
class StaticText::Label final : public QLabel {
 public:
  void SetOwner(StaticText* owner) { owner_ = owner; }

 protected:
  // A single line wider than the label is drawn with its middle elided, so both its start
  // and its end (a file's extension) show. The text itself stays whole.
  void paintEvent(QPaintEvent* event) override {
    const QString shown = text();
    const QRect room = contentsRect();
    // Wrapped text, text with several lines and a line that fits are painted by QLabel unchanged.
    if (wordWrap() || shown.contains(QLatin1Char('\n')) ||
        fontMetrics().horizontalAdvance(shown) <= room.width()) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter painter(this);
    // The cut is made only for painting: a 300-pixel line in a 200-pixel label is drawn 200 pixels
    // wide with "…" in its middle, while text() keeps the whole line.
    const QString elided = fontMetrics().elidedText(shown, Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), elided, foregroundRole());
  }

  void mousePressEvent(QMouseEvent* event) override {
    // Stays false when there is no MouseDown handler, so such a press is ignored and goes to the
    // widget beneath.
    bool claimed = false;
    if (owner_->MouseDown) {
      const QPoint p = event->position().toPoint();
      RunHandler([&] { claimed = owner_->MouseDown(*owner_, p.x(), p.y()); });
    }
    pressed_ = claimed;
    // An unclaimed press goes on to the window beneath.
    event->setAccepted(claimed);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Moves of a press that was not claimed are ignored, so they go on to the widget beneath.
    if (!pressed_) return event->ignore();
    const QPoint p = event->position().toPoint();
    if (owner_->MouseDrag) RunHandler([&] { owner_->MouseDrag(*owner_, p.x(), p.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!pressed_) return event->ignore();
    // Cleared before the handler runs, so the next press starts from an unpressed state.
    pressed_ = false;
    const QPoint p = event->position().toPoint();
    if (owner_->MouseUp) RunHandler([&] { owner_->MouseUp(*owner_, p.x(), p.y()); });
  }
  void enterEvent(QEnterEvent* /*event*/) override {
    if (owner_->MouseEnter) RunHandler([this] { owner_->MouseEnter(*owner_); });
  }
  void leaveEvent(QEvent* /*event*/) override {
    if (owner_->MouseExit) RunHandler([this] { owner_->MouseExit(*owner_); });
  }

 private:
  StaticText* owner_ = nullptr;
  bool pressed_ = false;
};

StaticText::StaticText() : Control(new Label), label_(static_cast<Label*>(Widget())) {
  // Set right after construction, before any event can reach the label, because every mouse
  // handler reads owner_.
  label_->SetOwner(this);
  // Plain text, so markup in a file name shows literally.
  label_->setTextFormat(Qt::PlainText);
  // Applies the defaults: empty text, left-aligned, centred vertically, no wrapping.
  UpdateLabel();
}

void StaticText::SetText(const QString& text) {
  text_ = text;
  UpdateLabel();
}

void StaticText::SetTextAlign(int align) {
  textAlign_ = align;
  UpdateLabel();
}

void StaticText::SetTextColor(const QColor& color) {
  textColor_ = color;
  QPalette palette = label_->palette();
  // QLabel draws its text in the WindowText role; the colour is not part of UpdateLabel.
  palette.setColor(QPalette::WindowText, color);
  label_->setPalette(palette);
}

void StaticText::SetMultiline(bool on) {
  multiline_ = on;
  UpdateLabel();
}

void StaticText::SetDoubledAmpersandsShowOne(bool on) {
  doubledAmpersandsShowOne_ = on;
  UpdateLabel();
}

void StaticText::UpdateLabel() {
  // Lines end in carriage returns in the framework's texts. Ampersands are shown as they
  // stand: a label has no access key.
  QString shown = text_;
  // "\r\n" is replaced first so that it becomes a single break: "a\r\nb" gives "a\nb", whereas
  // replacing '\r' first would give "a\n\nb".
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Pairs are replaced from left to right: "Save && Quit" shows "Save & Quit", and "&&&" shows
  // "&&".
  if (doubledAmpersandsShowOne_) shown.replace(QLatin1String("&&"), QLatin1String("&"));
  label_->setText(shown);
  label_->setWordWrap(multiline_);
  Qt::Alignment horizontal = Qt::AlignLeft;
  // Any TextAlign other than 1 or 2, including 0, aligns left.
  if (textAlign_ == 1) horizontal = Qt::AlignHCenter;
  if (textAlign_ == 2) horizontal = Qt::AlignRight;
  // Wrapped text starts at the top; a single line is centred vertically.
  label_->setAlignment(horizontal | (multiline_ ? Qt::AlignTop : Qt::AlignVCenter));
}

bool StaticText::ApplyDesignValue(const QString& name, const QVariant& value) {
  // Both names set the same text.
  if (name == QLatin1String("Text") || name == QLatin1String("Caption")) {
    SetText(value.toString());
  } else if (name == QLatin1String("TextAlign")) {
    SetTextAlign(value.toInt());
  } else if (name == QLatin1String("TextColor")) {
    SetTextColor(DesignColor(value));
  } else if (name == QLatin1String("Multiline")) {
    SetMultiline(value.toBool());
  } else {
    return false;
  }
  return true;
}

void StaticText::RaiseOpen() {
  if (Open) RunHandler([this] { Open(*this); });
}

}  // namespace gui
