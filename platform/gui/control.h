#pragma once
// The base of every control: a Qt widget placed on a window, with the properties all
// kinds share and design values taken by name.
//
// Positions are window coordinates (origin at the top left of the window's content
// area) whatever container the control sits in. A control is seen while its own Visible
// is true, its container (InitialParent) is seen, and, for a control on a tab page
// (TabPanelIndex n >= 1), page n is in front of the tab panel that holds it
// (TabPanel::Value() == n - 1).
//
// Events of the kinds are std::function members receiving the control that raised them.
// Program code attaches them after the design values, so applying design values runs no
// handler. An exception escaping a handler goes to gui::HandleUnhandledException.

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "platform/gui/designvalues.h"

namespace gui {

class Window;

class Control : public QObject {
 public:
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The name it was added under; members of a control array share one name.
  QString Name() const { return name_; }
  // The member's index in its control array; -1 outside arrays.
  int Index() const { return index_; }
  // Sets the index; only before the control is added to its window.
  void SetIndex(int index) { index_ = index; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  // The control's own Visible; whether it is seen also depends on its container and page.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  int TabIndex() const { return tabIndex_; }
  int TabPanelIndex() const { return tabPanelIndex_; }
  // The name of the container control; empty for the window itself.
  QString InitialParent() const { return initialParent_; }

  QString HelpTag() const { return helpTag_; }
  void SetHelpTag(const QString& text);

  // "System" is the desktop's font; TextSize 0 its default size, otherwise pixels
  // (the framework's points at 72 dpi).
  QString TextFont() const { return textFont_; }
  int TextSize() const { return textSize_; }
  bool Bold() const { return bold_; }
  bool Italic() const { return italic_; }
  bool Underline() const { return underline_; }
  void SetTextFont(const QString& family);
  void SetTextSize(int size);
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetUnderline(bool on);

  // Repaints the control at once (not deferred to the event loop).
  virtual void Refresh(bool eraseBackground = true);
  void SetFocus();

  // The window that holds the control; only valid once it was added to one.
  gui::Window& Window() const { return *window_; }
  // The Qt widget; null for a control that is not seen (Timer).
  QWidget* Widget() const { return widget_; }

  // Applies design values in order. Common names: Left, Top, Width, Height, Visible,
  // Enabled, TabIndex, TabPanelIndex, InitialParent, HelpTag, TextFont, TextSize, Bold,
  // Italic, Underline; the kinds add theirs. Unknown names are kept.
  void ApplyDesignValues(const DesignValues& values);
  // The last design value given under `name`; invalid when none was.
  QVariant DesignValue(const QString& name) const { return designValues_.Get(name); }

  // The container control named by InitialParent; null for the window itself.
  Control* Container() const;
  // Whether the control is seen by the rules above (its window need not be shown).
  bool Shown() const;

 protected:
  // `widget` is the control's Qt widget (null for a control that is not seen); the
  // control owns it.
  explicit Control(QWidget* widget);

  // A kind's own design value; returns false for a name it does not know.
  virtual bool ApplyDesignValue(const QString& name, const QVariant& value);
  // Raised by the window after all its controls exist, before the window's Open event.
  virtual void RaiseOpen() {}
  // Called when the control starts or stops being seen.
  virtual void ShownChanged(bool /*shown*/) {}
  // Gives the widget the current font properties; kinds with inner widgets override.
  virtual void ApplyFont();
  // The font the properties describe.
  QFont CurrentFont() const;
  // Shows or hides every control of the window by the rules above, after something they
  // depend on changed (a page came to the front); nothing before the control is added.
  void UpdateWindowShown();

 private:
  friend class gui::Window;
  void AddTo(gui::Window& window, const QString& name);
  void UpdateShown();

  QPointer<QWidget> widget_;
  gui::Window* window_ = nullptr;
  QString name_;
  int index_ = -1;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  int tabIndex_ = 0;
  int tabPanelIndex_ = 0;
  QString initialParent_;
  QString helpTag_;
  QString textFont_ = QStringLiteral("System");
  int textSize_ = 0;
  bool bold_ = false, italic_ = false, underline_ = false;
  DesignValueStore designValues_;
};

}  // namespace gui
