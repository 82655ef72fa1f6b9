#pragma once
// A horizontal slider. Design values: Minimum, Maximum, Value, LineStep (arrow keys),
// PageStep (a click in the track), LiveScroll.
//
// ValueChanged is raised for every change of Value once a handler is attached: by the
// user, or by the program's SetValue. What the mouse changes is reported once, after the
// button is released: a click in the track moves the slider by PageStep (holding the
// button down does not repeat it), and with LiveScroll false (the usual) a drag reports
// one change, on release. Keys and the wheel report each change as it happens.

#include <functional>

#include "platform/gui/control.h"

class QSlider;

namespace gui {

class Slider : public Control {
 public:
  Slider();

  int Minimum() const;
  void SetMinimum(int value);
  int Maximum() const;
  void SetMaximum(int value);
  int Value() const;
  void SetValue(int value);
  int LineStep() const;
  void SetLineStep(int step);
  int PageStep() const;
  void SetPageStep(int step);
  bool LiveScroll() const;
  void SetLiveScroll(bool on);

  std::function<void(Slider&)> ValueChanged;

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;

 private:
  QSlider* slider_;
};

}  // namespace gui
