#pragma once
// Bringing a window to the front on behalf of another program the user just acted in (a notification server
// whose notification was clicked), which may hand over an activation token for that.

#include <gtk/gtk.h>

#include <string_view>

namespace fw::gtk {

// With a token (an XDG activation token on Wayland, a startup-notification id on X11) the window takes the
// focus the token grants. Without one, on X11 the request carries the X server's current time, so the window
// manager's focus-stealing prevention sees a request made now rather than at the application's last input.
void present_with_activation_token(GtkWindow* window, std::string_view activation_token);

}  // namespace fw::gtk
