#pragma once
// A label. Design values: Text (or Caption), TextAlign (0 left, 1 centre, 2 right),
// TextColor, Multiline. The text is plain (never rich text) and shown as it stands: an
// "&" is an ampersand, never an access key. A single line wider than the label shows
// with its middle elided ("h264_au…720.mp4"); Text stays whole.
//
// Mouse events carry coordinates relative to the label's top-left corner. A MouseDown
// handler that returns true receives the press's MouseDrag and MouseUp events; otherwise
// the press goes on to what lies beneath (the window).

#include <QColor>
#include <functional>

#include "platform/gui/control.h"

namespace gui {

class StaticText : public Control {
 public:
  StaticText();

  QString Text() const { return text_; }
  void SetText(const QString& text);
  QString Caption() const { return text_; }
  void SetCaption(const QString& text) { SetText(text); }

  int TextAlign() const { return textAlign_; }
  void SetTextAlign(int align);
  QColor TextColor() const { return textColor_; }
  void SetTextColor(const QColor& color);
  bool Multiline() const { return multiline_; }
  void SetMultiline(bool on);
  // For a text written by the program's designer, where "&&" stands for one "&" (as in
  // the framework's design texts); texts from outside (file names) are never unescaped.
  void SetDoubledAmpersandsShowOne(bool on);

  // After all the window's controls exist, before the window's Open event.
  std::function<void(StaticText&)> Open;
  std::function<void(StaticText&)> MouseEnter;
  std::function<void(StaticText&)> MouseExit;
  std::function<bool(StaticText&, int x, int y)> MouseDown;
  std::function<void(StaticText&, int x, int y)> MouseDrag;
  std::function<void(StaticText&, int x, int y)> MouseUp;

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;
  void RaiseOpen() override;

 private:
  class Label;
  void UpdateLabel();

  Label* label_;
  QString text_;
  int textAlign_ = 0;
  QColor textColor_ = Qt::black;
  bool multiline_ = false;
  bool doubledAmpersandsShowOne_ = false;
};

}  // namespace gui
