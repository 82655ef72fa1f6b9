#pragma once
// A tab panel. Design values: TabDefinition (the tab labels separated by "\r", shown as
// they stand), Value (the 0-based tab in front), SmallTabs (kept).
//
// Controls on its pages are not children of the panel's widget: they are placed on the
// window like every control and shown by the page rule (see control.h).

#include <functional>

#include "platform/gui/control.h"

class QTabWidget;

namespace gui {

class TabPanel : public Control {
 public:
  TabPanel();

  QString TabDefinition() const;
  void SetTabDefinition(const QString& definition);
  int Count() const;
  // The tab in front, from 0.
  int Value() const;
  void SetValue(int value);

  // The tab in front changed (by the user or by SetValue); the controls of the pages
  // are already shown or hidden when it runs.
  std::function<void(TabPanel&)> Change;

 protected:
  bool ApplyDesignValue(const QString& name, const QVariant& value) override;

 private:
  void FrontTabChanged();

  QTabWidget* tabs_;
};

}  // namespace gui
