#include "framework/linux/window_activation.hpp"

#include <string>

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace fw::gtk {

void present_with_activation_token(GtkWindow* window, std::string_view activation_token) {
    if (!activation_token.empty()) {
        gtk_window_set_startup_id(window, std::string(activation_token).c_str());
        gtk_window_present(window);
        return;
    }
#ifdef GDK_WINDOWING_X11
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (surface != nullptr && GDK_IS_X11_SURFACE(surface)) {
        gtk_window_present_with_time(window, gdk_x11_get_server_time(surface));
        return;
    }
#endif
    gtk_window_present(window);
}

}  // namespace fw::gtk
