/*
 * Builds a GNotification from each request, with title, optional body and optional icon, and sends
 * it through a GApplication that is borrowed without taking a reference.
 */
#include "framework/linux/capabilities/gio_notifier.hpp"

#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

GObjectPtr<GIcon> icon_for(const NotificationIcon& icon) {
    if (icon.kind == NotificationIcon::Kind::themed_name) {
        return GObjectPtr<GIcon>::adopt(g_themed_icon_new(icon.value.c_str()));
    }
    // Creating the GFile does no I/O, so a missing icon file goes unnoticed here.
    auto file = GObjectPtr<GFile>::adopt(g_file_new_for_path(icon.value.c_str()));
    return GObjectPtr<GIcon>::adopt(g_file_icon_new(file.get()));
}

}  // namespace

GioNotifier::GioNotifier(GApplication* application) : application_(application) {}

void GioNotifier::show(DesktopNotification notification) {
    // The application's own connection, up since it registered; GIO sends without waiting for an answer.
    if (g_application_get_is_registered(application_) == FALSE) {
        // Dropped rather than queued: registering later does not bring it back.
        return;
    }
    // Invalid bytes become U+FFFD, since GNotification text must be UTF-8.
    GCharPtr title(g_utf8_make_valid(notification.title.c_str(), -1));
    auto message = GObjectPtr<GNotification>::adopt(g_notification_new(title.get()));
    if (notification.body) {
        GCharPtr body(g_utf8_make_valid(notification.body->c_str(), -1));
        g_notification_set_body(message.get(), body.get());
    }
    if (notification.icon) {
        g_notification_set_icon(message.get(), icon_for(*notification.icon).get());
    }
    // With a null id, a later notification does not replace this one.
    g_application_send_notification(application_, nullptr, message.get());
}

}  // namespace fw::gtk
