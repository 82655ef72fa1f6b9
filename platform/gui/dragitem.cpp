/*
 * Turns dragged URLs into a list of file items plus a cursor, current_, which only NextItem moves
 * forward.
 */
#include "platform/gui/dragitem.h"

namespace gui {

DragItem::DragItem(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    // Non-file URLs keep a null slot, so ItemCount counts every dragged URL.
    items_.append(url.isLocalFile() ? FolderItemFromPath(url.toLocalFile()) : nullptr);
  }
}

bool DragItem::FolderItemAvailable() const { return FolderItem() != nullptr; }

FolderItemRef DragItem::FolderItem() const {
  // An empty list gives null.
  return current_ < items_.size() ? items_[current_] : nullptr;
}

bool DragItem::NextItem() {
  // With an empty list, 0 + 1 >= 0 holds, so no step is taken.
  if (current_ + 1 >= items_.size()) return false;
  ++current_;
  return true;
}

}  // namespace gui
