#pragma once
// A timer: a control that is not seen. Design values: Mode (0 off, 1 once, 2 repeating),
// Period (milliseconds). Action runs on the event loop's thread, never inside another
// handler's work: a tick that falls while background tasks run is skipped (a single
// timer's one tick comes once they are over).

#include <QTimer>
#include <functional>

#include "platform/gui/control.h"

namespace gui {

class Timer : public Control {
 public:
  static constexpr int kModeOff = 0;
  static constexpr int kModeSingle = 1;
  static constexpr int kModeMultiple = 2;

  Timer();

  int Mode() const { return mode_; }
  // Setting a mode other than off (re)starts the timer; once fires one Action, then the
  // mode turns off.
  void SetMode(int mode);
  int Period() const { return period_; }
  void SetPeriod(int milliseconds);

  std::function<void(Timer&)> Action;

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;

 private:
  void Fire();
  void Restart();

  QTimer timer_;
  int mode_ = kModeMultiple;
  int period_ = 1000;
};

}  // namespace gui
