#pragma once
// Design values: the properties a window or control is given when it is built, by name
// ("Left", "Caption", "TabPanelIndex", ...), applied in the order of the list.
//
// A name the toolkit has no use for ("MacProcID" 0, "Composite", "UseFocusRing",
// "DataSource", ...) is accepted and kept, so it reads back through DesignValue(name);
// it is never an error.

#include <QHash>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace gui {

using DesignValues = std::vector<std::pair<QString, QVariant>>;

// The last value given under each name.
class DesignValueStore {
 public:
  void Set(const QString& name, const QVariant& value) { values_.insert(name, value); }
  // Invalid (QVariant()) when the name was never given.
  QVariant Get(const QString& name) const { return values_.value(name); }

 private:
  QHash<QString, QVariant> values_;
};

}  // namespace gui
