#include "platform/gui/slider.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QSlider>

#include "platform/gui/application.h"

namespace gui {

namespace {

// A slider that reports the changes made while a mouse button is down on it once, after
// the release: a click in the track moves it by one page step, a drag to where it is
// let go, and holding the button down repeats nothing.
class SliderWidget final : public QSlider {
 public:
  explicit SliderWidget(std::function<void()> report)
      : QSlider(Qt::Horizontal), report_(std::move(report)) {
    connect(this, &QSlider::valueChanged, this, [this] { Moved(); });
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (!pressed_) valueAtPress_ = value();
    pressed_ = true;
    QSlider::mousePressEvent(event);
    // One page step per click: the track does not repeat while the button is held.
    setRepeatAction(SliderNoAction);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    QSlider::mouseReleaseEvent(event);
    if (!pressed_ || event->buttons() != Qt::NoButton) return;
    pressed_ = false;
    // After the slider has taken the release, so work that the report starts never
    // holds the release back.
    if (value() != valueAtPress_) report_();
  }

 private:
  void Moved() {
    // A press whose release went elsewhere (a modal window took it) ends here.
    if (pressed_ && QGuiApplication::mouseButtons() == Qt::NoButton) pressed_ = false;
    if (!pressed_) report_();
  }

  std::function<void()> report_;
  bool pressed_ = false;
  int valueAtPress_ = 0;
};

}  // namespace

Slider::Slider()
    : Control(new SliderWidget([this] {
        if (ValueChanged) RunHandler([this] { ValueChanged(*this); });
      })),
      slider_(static_cast<QSlider*>(Widget())) {
  slider_->setTracking(false);
  slider_->setSingleStep(1);
  slider_->setFocusPolicy(Qt::StrongFocus);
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
