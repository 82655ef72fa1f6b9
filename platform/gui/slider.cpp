#include "platform/gui/slider.h"

#include <QSlider>

#include "platform/gui/application.h"

namespace gui {

Slider::Slider() : Control(new QSlider(Qt::Horizontal)), slider_(static_cast<QSlider*>(Widget())) {
  slider_->setTracking(false);
  slider_->setSingleStep(1);
  slider_->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(slider_, &QSlider::valueChanged, this, [this] {
    if (ValueChanged) RunHandler([this] { ValueChanged(*this); });
  });
}

int Slider::Minimum() const { return slider_->minimum(); }
void Slider::SetMinimum(int value) { slider_->setMinimum(value); }
int Slider::Maximum() const { return slider_->maximum(); }
void Slider::SetMaximum(int value) { slider_->setMaximum(value); }
int Slider::Value() const { return slider_->value(); }
void Slider::SetValue(int value) { slider_->setValue(value); }
int Slider::LineStep() const { return slider_->singleStep(); }
void Slider::SetLineStep(int step) { slider_->setSingleStep(step); }
int Slider::PageStep() const { return slider_->pageStep(); }
void Slider::SetPageStep(int step) { slider_->setPageStep(step); }
bool Slider::LiveScroll() const { return slider_->hasTracking(); }
void Slider::SetLiveScroll(bool on) { slider_->setTracking(on); }

bool Slider::ApplyDesignValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("Minimum")) {
    SetMinimum(value.toInt());
  } else if (name == QLatin1String("Maximum")) {
    SetMaximum(value.toInt());
  } else if (name == QLatin1String("Value")) {
    SetValue(value.toInt());
  } else if (name == QLatin1String("LineStep")) {
    SetLineStep(value.toInt());
  } else if (name == QLatin1String("PageStep")) {
    SetPageStep(value.toInt());
  } else if (name == QLatin1String("LiveScroll")) {
    SetLiveScroll(value.toBool());
  } else {
    return false;
  }
  return true;
}

}  // namespace gui
