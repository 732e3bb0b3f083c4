#pragma once
// Bringing a window to the front the way the desktop allows it. Focus-stealing prevention (X11 window
// managers, Wayland compositors) lets a window come forward only when it can show that the user asked
// for it: an activation token (a startup-notification id on X11, an xdg-activation token on Wayland)
// that arrived with the request.

#include <gtk/gtk.h>

#include <string_view>

namespace fw::gtk {

// Presents `window` (shows it, raises it, asks for keyboard focus) with `activation_token` when one is
// given. Without one, GTK uses the token of the GApplication request being handled, if any: called from
// inside an open/activate/action handler, the token the launching program passed in the request's
// platform data applies.
void present_with_activation_token(GtkWindow* window, std::string_view activation_token = {});

}  // namespace fw::gtk
