/*
 * Wraps a QTabWidget whose tab labels come from one "\r"-separated definition and whose pages stay
 * empty. Each change of the front tab, whether by the user or by SetValue, calls UpdateWindowShown
 * and then Change. Rebuilding the tabs blocks the widget's signals and calls UpdateWindowShown
 * itself, so Change does not run.
 */
#include "platform/gui/tabpanel.h"

#include <QSignalBlocker>
#include <QTabWidget>

#include "platform/gui/application.h"
#include "platform/gui/caption_text.h"

namespace gui {

TabPanel::TabPanel() : Control(new QTabWidget), tabs_(static_cast<QTabWidget*>(Widget())) {
  QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this] { FrontTabChanged(); });
}

QString TabPanel::TabDefinition() const {
  QStringList labels;
  // Gives back SetTabDefinition's input for labels that contain no "\r".
  for (int i = 0; i < tabs_->count(); ++i) labels << FromWidgetText(tabs_->tabText(i));
  return labels.join(QLatin1Char('\r'));
}

void TabPanel::SetTabDefinition(const QString& definition) {
  {
    // Rebuilding the tabs is not a change of the front tab.
    const QSignalBlocker blocker(tabs_);
    while (tabs_->count() > 0) {
      QWidget* page = tabs_->widget(0);
      // removeTab leaves the page widget alive, so it is deleted here.
      tabs_->removeTab(0);
      delete page;
    }
    // The pages stay empty: the controls on them are placed on the window.
    for (const QString& label : definition.split(QLatin1Char('\r'))) {
      tabs_->addTab(new QWidget, ToWidgetText(label));
    }
  }
  // Runs after the blocker's scope ends, since the front tab may have changed with no signal.
  UpdateWindowShown();
}

int TabPanel::Count() const { return tabs_->count(); }

int TabPanel::Value() const { return tabs_->currentIndex(); }

void TabPanel::SetValue(int value) { tabs_->setCurrentIndex(value); }

void TabPanel::FrontTabChanged() {
  UpdateWindowShown();
  if (Change) RunHandler([this] { Change(*this); });
}

bool TabPanel::ApplyDesignValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("TabDefinition")) {
    SetTabDefinition(value.toString());
  } else if (name == QLatin1String("Value")) {
    SetValue(value.toInt());
  } else {
    return false;
  }
  return true;
}

}  // namespace gui
