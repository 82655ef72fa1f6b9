#pragma once
// The framework's lists of windows. Private to platform/gui.

namespace gui {

class Window;

// Every window object alive, owned by the framework.
void AdoptWindow(Window* window);
void ForgetWindow(Window* window);
// Deletes every window object still alive.
void DeleteAllWindows();

// The open instances, looked up by class name.
void RegisterOpenWindow(Window* window);
void UnregisterOpenWindow(Window* window);

}  // namespace gui
