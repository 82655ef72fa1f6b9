/*
 * Holds one Qt widget and mirrors its position, size, visibility, enabled state, help tag and font
 * in fields that keep their values while no widget exists. Each setter stores the value, then
 * pushes it to the widget when there is one. AddTo ties the control to its window, puts the widget
 * on the window's content widget and pushes the stored geometry and font. Shown decides visibility
 * by walking up the InitialParent containers through the window. Changes that can affect other
 * controls ask the window to update them all. ApplyDesignValues records each value, then
 * dispatches on its name.
 */
#include "platform/gui/control.h"

#include <QApplication>

#include "platform/gui/application.h"
#include "platform/gui/tabpanel.h"
#include "platform/gui/window.h"

namespace gui {

Control::Control(QWidget* widget) : widget_(widget) {}

Control::~Control() {
  // The QPointer reads null once the widget is already gone, for example deleted together with its
  // Qt parent, so it is not deleted twice.
  if (!widget_) return;
  // A widget being destroyed may still signal (a tab widget losing its pages); nothing of
  // this control may answer by then.
  QObject::disconnect(widget_, nullptr, this, nullptr);
  delete widget_.data();
}

void Control::SetLeft(int left) {
  left_ = left;
  // move takes both coordinates, so each setter passes the stored other one along unchanged.
  if (widget_) widget_->move(left_, top_);
}

void Control::SetTop(int top) {
  top_ = top;
  if (widget_) widget_->move(left_, top_);
}

void Control::SetWidth(int width) {
  // Negative sizes become 0: SetWidth(-5) stores and applies 0.
  width_ = std::max(width, 0);
  if (widget_) widget_->resize(width_, height_);
}

void Control::SetHeight(int height) {
  height_ = std::max(height, 0);
  if (widget_) widget_->resize(width_, height_);
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
  // Controls inside this one follow it.
  UpdateWindowShown();
}

void Control::UpdateWindowShown() {
  if (window_ != nullptr) window_->UpdateControlsShown();
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_) widget_->setEnabled(enabled);
}

void Control::SetHelpTag(const QString& text) {
  helpTag_ = text;
  if (widget_) widget_->setToolTip(text);
}

void Control::SetTextFont(const QString& family) {
  textFont_ = family;
  ApplyFont();
}

void Control::SetTextSize(int size) {
  textSize_ = std::max(size, 0);
  ApplyFont();
}

void Control::SetBold(bool on) {
  bold_ = on;
  ApplyFont();
}

void Control::SetItalic(bool on) {
  italic_ = on;
  ApplyFont();
}

void Control::SetUnderline(bool on) {
  underline_ = on;
  ApplyFont();
}

QFont Control::CurrentFont() const {
  QFont font = QApplication::font();
  // An empty family or "System" keeps the application font's family.
  if (!textFont_.isEmpty() && textFont_ != QLatin1String("System")) font.setFamily(textFont_);
  // The design's sizes are points at 72 dpi, which is pixels; a window laid out in
  // pixels keeps its proportions so.
  if (textSize_ > 0) font.setPixelSize(textSize_);
  font.setBold(bold_);
  font.setItalic(italic_);
  font.setUnderline(underline_);
  return font;
}

void Control::ApplyFont() {
  if (widget_) widget_->setFont(CurrentFont());
}

// eraseBackground is ignored here. repaint draws at once instead of queueing an update.
void Control::Refresh(bool /*eraseBackground*/) {
  if (widget_) widget_->repaint();
}

void Control::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

void Control::ApplyDesignValues(const DesignValues& values) {
  for (const auto& [name, value] : values) {
    // Stored before dispatch, so DesignValue reads back every name given, handled or not.
    designValues_.Set(name, value);
    if (name == QLatin1String("Left")) {
      SetLeft(value.toInt());
    } else if (name == QLatin1String("Top")) {
      SetTop(value.toInt());
    } else if (name == QLatin1String("Width")) {
      SetWidth(value.toInt());
    } else if (name == QLatin1String("Height")) {
      SetHeight(value.toInt());
    } else if (name == QLatin1String("Visible")) {
      SetVisible(value.toBool());
    } else if (name == QLatin1String("Enabled")) {
      SetEnabled(value.toBool());
    } else if (name == QLatin1String("Index")) {
      // Ignored once the control is on a window.
      if (window_ == nullptr) index_ = value.toInt();
    } else if (name == QLatin1String("TabIndex")) {
      tabIndex_ = value.toInt();
    } else if (name == QLatin1String("TabPanelIndex")) {
      tabPanelIndex_ = value.toInt();
      // These change which controls are seen, so the whole window is updated, not just this
      // control.
      UpdateWindowShown();
    } else if (name == QLatin1String("InitialParent")) {
      initialParent_ = value.toString();
      UpdateWindowShown();
    } else if (name == QLatin1String("HelpTag")) {
      SetHelpTag(value.toString());
    } else if (name == QLatin1String("TextFont")) {
      SetTextFont(value.toString());
    } else if (name == QLatin1String("TextSize")) {
      SetTextSize(value.toInt());
    } else if (name == QLatin1String("Bold")) {
      SetBold(value.toBool());
    } else if (name == QLatin1String("Italic")) {
      SetItalic(value.toBool());
    } else if (name == QLatin1String("Underline")) {
      SetUnderline(value.toBool());
    } else {
      // The result is unused; an unknown name is still kept by the store above.
      ApplyDesignValue(name, value);
    }
  }
}

bool Control::ApplyDesignValue(const QString& /*name*/, const QVariant& /*value*/) { return false; }

Control* Control::Container() const {
  if (window_ == nullptr || initialParent_.isEmpty()) return nullptr;
  Control* container = window_->FindControl(initialParent_);
  // A control naming itself as its parent counts as sitting directly on the window.
  return container == this ? nullptr : container;
}

bool Control::Shown() const {
  if (!visible_) return false;
  // Walk up the containers; the steps are bounded so a loop of InitialParent names
  // cannot hang.
  const size_t maxSteps = window_ != nullptr ? window_->controls_.size() + 1 : 0;
  // A control with TabPanelIndex 0 or less has no page to check. Only the nearest TabPanel up the
  // chain is compared: TabPanelIndex 2 is seen only while that panel's Value() is 1.
  bool pageChecked = tabPanelIndex_ <= 0;
  size_t steps = 0;
  for (const Control* up = Container(); up != nullptr; up = up->Container()) {
    // With 3 controls on the window, at most 4 steps are taken before the control counts as
    // hidden. Without a window, Container is null and the loop never runs.
    if (++steps > maxSteps) return false;
    if (!up->visible_) return false;
    if (!pageChecked) {
      if (const auto* panel = dynamic_cast<const TabPanel*>(up)) {
        if (panel->Value() != tabPanelIndex_ - 1) return false;
        pageChecked = true;
      }
    }
  }
  return true;
}

void Control::AddTo(gui::Window& window, const QString& name) {
  window_ = &window;
  name_ = name;
  if (widget_) {
    // Parenting to the content widget makes left_ and top_ window coordinates, whatever container
    // the control names.
    widget_->setParent(window.ContentWidget());
    widget_->setGeometry(left_, top_, width_, height_);
  }
  ApplyFont();
  UpdateShown();
}

void Control::UpdateShown() {
  if (window_ == nullptr) return;  // a widget without its window would open on its own
  const bool shown = Shown();
  if (widget_) {
    // Nothing happens when the widget is already in the wanted state, so ShownChanged runs only on
    // a real change. A control without a widget gets ShownChanged on every call.
    if (widget_->isHidden() == !shown) return;
    widget_->setVisible(shown);
  }
  ShownChanged(shown);
}

}  // namespace gui
