#pragma once
// What a drag carries: a list of items, one of which is current. The current item starts
// at the first; NextItem steps on.

#include <QList>
#include <QUrl>

#include "platform/gui/folderitem.h"

namespace gui {

class DragItem {
 public:
  // Items from the dragged URLs; a local file URL is a file item, anything else is not.
  explicit DragItem(const QList<QUrl>& urls);

  // True when the current item is a file (local file URL).
  bool FolderItemAvailable() const;
  // The current item's file; nil when it is not a file.
  FolderItemRef FolderItem() const;
  // Steps to the next item; false (and no step) when the current one is the last.
  bool NextItem();

  int ItemCount() const { return static_cast<int>(items_.size()); }

 private:
  QList<FolderItemRef> items_;  // nil for an item that is not a file
  int current_ = 0;
};

}  // namespace gui
