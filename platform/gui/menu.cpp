// The menu tree and the application's menu host. Building the Qt menu bar from a tree is
// in menu_bar.cpp.

#include "platform/gui/menu.h"

#include <stdexcept>

namespace gui {

void MenuItem::Append(MenuItemRef item) {
  if (!item) throw std::invalid_argument("MenuItem::Append: nil item");
  if (item->parent_ != nullptr) {
    throw std::invalid_argument("MenuItem::Append: \"" + item->Name.toStdString() +
                                "\" already belongs to a menu");
  }
  // An item appended below itself would own its own ancestor.
  for (const MenuItem* up = this; up != nullptr; up = up->parent_) {
    if (up == item.get()) {
      throw std::invalid_argument("MenuItem::Append: \"" + item->Name.toStdString() +
                                  "\" would contain itself");
    }
  }
  item->parent_ = this;
  children_.push_back(std::move(item));
}

MenuItemRef MenuItem::Child(const QString& name) const {
  for (const MenuItemRef& child : children_) {
    if (child->Name == name) return child;
  }
  return nullptr;
}

MenuItemRef MenuItem::FindItem(const QString& name) const {
  for (const MenuItemRef& child : children_) {
    if (child->Name == name) return child;
    if (MenuItemRef found = child->FindItem(name)) return found;
  }
  return nullptr;
}

MenuItemRef MenuItem::Item(int index) const {
  if (index < 0 || index >= Count()) {
    throw std::out_of_range("MenuItem::Item: index " + std::to_string(index) + " outside 0.." +
                            std::to_string(Count() - 1));
  }
  return children_[static_cast<size_t>(index)];
}

namespace {
MenuHost* applicationHost = nullptr;
}  // namespace

MenuHost* ApplicationMenuHost() { return applicationHost; }
void SetApplicationMenuHost(MenuHost* host) { applicationHost = host; }

}  // namespace gui
