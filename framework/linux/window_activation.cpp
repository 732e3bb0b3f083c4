#include "framework/linux/window_activation.hpp"

#include <string>

namespace fw::gtk {

void present_with_activation_token(GtkWindow* window, std::string_view activation_token) {
    if (!activation_token.empty()) {
        // GTK takes the token's timestamp (X11) or hands the token to the compositor (Wayland).
        const std::string token(activation_token);
        gtk_window_set_startup_id(window, token.c_str());
    }
    gtk_window_present(window);
}

}  // namespace fw::gtk
