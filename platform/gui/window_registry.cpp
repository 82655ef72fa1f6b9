/*
 * Keeps two process-wide lists of raw window pointers: every window object alive, and the open
 * ones that class-name lookups search. Windows join the first list when made and leave both when
 * destroyed. Registering again adds no duplicate, so a window is in the open list at most once.
 * Both lists keep insertion order, which FindOpenWindow searches and OpenWindows returns.
 */
#include "platform/gui/window_registry.h"

#include <algorithm>
#include <vector>

#include "platform/gui/window.h"

namespace gui {

namespace {

std::vector<Window*>& AllWindows() {
  static std::vector<Window*> windows;
  return windows;
}

std::vector<Window*>& Open() {
  static std::vector<Window*> windows;
  return windows;
}

void Remove(std::vector<Window*>& list, Window* window) {
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

}  // namespace

void AdoptWindow(Window* window) { AllWindows().push_back(window); }

void ForgetWindow(Window* window) {
  Remove(AllWindows(), window);
  Remove(Open(), window);
}

void DeleteAllWindows() {
  // Deleting a window removes it from the list.
  while (!AllWindows().empty()) delete AllWindows().back();
}

void RegisterOpenWindow(Window* window) {
  if (std::find(Open().begin(), Open().end(), window) == Open().end()) Open().push_back(window);
}

void UnregisterOpenWindow(Window* window) { Remove(Open(), window); }

Window* FindOpenWindow(const QString& className) {
  // An empty name matches nothing, so windows without a class name are not found.
  if (className.isEmpty()) return nullptr;
  for (Window* window : Open()) {
    if (window->ClassName() == className) return window;
  }
  return nullptr;
}

std::vector<Window*> OpenWindows() { return Open(); }

}  // namespace gui
