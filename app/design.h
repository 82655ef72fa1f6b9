#pragma once
// The design values of the program's windows, written one way: a control's values are
// joined from a few groups (position, common values, font, and the kind's own values),
// each group in the order the control applies them.

#include <QColor>
#include <QString>
#include <QVariant>
#include <initializer_list>

#include "platform/gui/designvalues.h"

namespace design {

using gui::DesignValues;

inline void Append(DesignValues& values, const DesignValues& more) {
  values.insert(values.end(), more.begin(), more.end());
}

inline DesignValues Join(std::initializer_list<DesignValues> parts) {
  DesignValues values;
  for (const DesignValues& part : parts) Append(values, part);
  return values;
}

// Position, no edge locks, page and tab order (none when tabIndex is invalid): the values
// every visible control starts with. Pixels in window coordinates.
inline DesignValues Place(int left, int top, int width, int height, int tabPanelIndex,
                          QVariant tabIndex = QVariant()) {
  DesignValues values = {
      {"Left", left},       {"Top", top},          {"Width", width},
      {"Height", height},   {"LockLeft", false},   {"LockTop", false},
      {"LockRight", false}, {"LockBottom", false}, {"TabPanelIndex", tabPanelIndex}};
  if (tabIndex.isValid()) values.push_back({"TabIndex", tabIndex});
  return values;
}

// Shown, enabled, deactivated with the window, with an optional help tag.
inline DesignValues Common(const QString& helpTag = QString()) {
  return {{"Visible", true}, {"Enabled", true}, {"AutoDeactivate", true}, {"HelpTag", helpTag}};
}

// The system font; size 0 is its default size.
inline DesignValues Font(int size = 0) {
  return {{"TextFont", "System"},
          {"TextSize", size},
          {"Bold", false},
          {"Italic", false},
          {"Underline", false}};
}

// The container a control is created in; empty for the window itself.
inline DesignValues Parent(const QString& parent) { return {{"InitialParent", parent}}; }

// A static text; align 1 centres, 2 aligns right.
inline DesignValues Label(const QString& text, int align, int size = 0,
                          const QColor& color = QColor(0, 0, 0), bool multiline = false) {
  DesignValues values = Common();
  values.push_back({"Text", text});
  Append(values, Font(size));
  Append(values, {{"TextColor", color},
                  {"TextAlign", align},
                  {"Multiline", multiline},
                  {"DataSource", ""},
                  {"DataField", ""}});
  return values;
}

// A one-line edit field, black on white, without limits.
inline DesignValues Field(const QString& text, bool focusRing) {
  DesignValues values = Common();
  Append(values, {{"UseFocusRing", focusRing}, {"Text", text}});
  Append(values, Font());
  Append(values, {{"Border", true},
                  {"Multiline", false},
                  {"ScrollbarHorizontal", false},
                  {"ScrollbarVertical", true},
                  {"Styled", false},
                  {"Password", false},
                  {"TextColor", QColor(0, 0, 0)},
                  {"BackColor", QColor(0xFF, 0xFF, 0xFF)},
                  {"Format", ""},
                  {"Mask", ""},
                  {"ReadOnly", false},
                  {"LimitText", 0},
                  {"AcceptTabs", false},
                  {"Alignment", 0},
                  {"DataSource", ""},
                  {"DataField", ""}});
  return values;
}

// A canvas that takes no focus and is cleared before each paint.
inline DesignValues CanvasValues() {
  DesignValues values = Common();
  Append(values, {{"UseFocusRing", true},
                  {"AcceptFocus", false},
                  {"AcceptTabs", false},
                  {"EraseBackground", true}});
  return values;
}

// A slider that reports a drag once, when the user lets go.
inline DesignValues SliderValues(int minimum, int maximum, int value, int pageStep) {
  DesignValues values = Common();
  Append(values, {{"Minimum", minimum},
                  {"Maximum", maximum},
                  {"Value", value},
                  {"LineStep", 1},
                  {"PageStep", pageStep},
                  {"LiveScroll", false}});
  return values;
}

inline DesignValues ButtonValues(const QString& caption) {
  DesignValues values = Common();
  values.push_back({"Caption", caption});
  Append(values, Font());
  Append(values, {{"Default", false}, {"Cancel", false}});
  return values;
}

inline DesignValues ProgressBarValues(int value, int maximum) {
  DesignValues values = Common();
  Append(values, {{"Value", value}, {"Maximum", maximum}});
  return values;
}

}  // namespace design
