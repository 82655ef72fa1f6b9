/*
 * Drives a QTimer from Mode and Period and calls Action on each tick. Every setter restarts the
 * timer, so changing the period starts a fresh full period. A single timer turns itself off once
 * it delivers a tick.
 */
#include "platform/gui/timer.h"

#include "platform/gui/application.h"

namespace gui {

namespace {
// How soon a single timer's tick that fell inside other work comes again.
constexpr int kSkippedTickRetryMs = 20;
}  // namespace

Timer::Timer() : Control(nullptr) {
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
  Restart();
}

void Timer::SetMode(int mode) {
  mode_ = mode;
  Restart();
}

void Timer::SetPeriod(int milliseconds) {
  period_ = milliseconds;
  Restart();
}

void Timer::Restart() {
  if (mode_ != kModeSingle && mode_ != kModeMultiple) {
    timer_.stop();
    return;
  }
  timer_.setSingleShot(mode_ == kModeSingle);
  // Periods below 1 ms run at 1 ms, so a Period of 0 ticks every millisecond.
  timer_.start(std::max(period_, 1));
}

void Timer::Fire() {
  if (InBackgroundTasks()) {
    // A single timer retries after 20 ms, while a multiple timer drops the tick and waits for the
    // next one.
    if (mode_ == kModeSingle) timer_.start(kSkippedTickRetryMs);
    return;
  }
  if (mode_ == kModeSingle) mode_ = kModeOff;
  if (Action) RunHandler([this] { Action(*this); });
}

bool Timer::ApplyDesignValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("Mode")) {
    SetMode(value.toInt());
  } else if (name == QLatin1String("Period")) {
    SetPeriod(value.toInt());
  } else {
    return false;
  }
  return true;
}

}  // namespace gui
