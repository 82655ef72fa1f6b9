// Whether a compositing manager runs, asked of the X server.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <memory>

#include "platform/gui/window_widgets.h"

namespace gui {

bool CompositorRunning() {
  if (QGuiApplication::platformName() == QLatin1String("wayland")) return true;
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return false;
  // A compositing manager owns the selection _NET_WM_CM_S<screen> of the screen it
  // manages; windows go on the default screen.
  static constexpr char kSelection[] = "_NET_WM_CM_S0";
  const xcb_intern_atom_cookie_t atomCookie =
      xcb_intern_atom(connection, 0, sizeof(kSelection) - 1, kSelection);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
      xcb_intern_atom_reply(connection, atomCookie, nullptr), &free);
  if (!atom) return false;
  const xcb_get_selection_owner_cookie_t ownerCookie =
      xcb_get_selection_owner(connection, atom->atom);
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
      xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &free);
  return owner && owner->owner != XCB_NONE;
}

}  // namespace gui
