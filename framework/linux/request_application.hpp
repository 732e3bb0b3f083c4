#pragma once
// A GtkApplication that keeps the activation token of the request it is handling. Another instance (or the
// desktop) that asks the running one to open links or to activate sends the token that lets a window come
// forward in the request's platform data; GTK hands it to the display only while the request is being
// emitted, and a link is acted on a loop turn later (see LinuxPlatform::on_open). Kept here, the token goes
// with the links explicitly, on X11 and on Wayland alike.

#include <gtk/gtk.h>

#include <string>

namespace fw::gtk {

// A new application (a full reference) as gtk_application_new would make it.
[[nodiscard]] GtkApplication* request_application_new(const char* application_id, GApplicationFlags flags);

// The activation token of the request `application` is emitting now (inside its open and activate signals);
// empty outside one, or when the request carried none.
[[nodiscard]] std::string request_activation_token(GtkApplication* application);

}  // namespace fw::gtk
