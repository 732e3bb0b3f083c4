#pragma once
// Notifications through the desktop's notification server (org.freedesktop.Notifications on the session bus):
// GNOME, KDE, dunst, mako and every other server of that interface. Talking to it directly carries what GIO's
// notification support cannot on these systems: the sound as the "sound-name" hint, the application's icon,
// the .desktop entry, and the activation token a server hands back when a notification is clicked.
//
// Nothing here waits for the server: the call is asynchronous and its reply (or its failure, when no server
// is on the bus or one never answers) arrives on the main loop, where it is kept or dropped.

#include <gio/gio.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/capabilities/notifier.hpp"

namespace fw::gtk {

class FreedesktopNotifier final : public Notifier {
  public:
    // `app_name`: the name the server shows; `app_id`: the application id, which names its .desktop entry and
    // its icon in the icon theme.
    FreedesktopNotifier(std::string app_name, std::string app_id);
    ~FreedesktopNotifier() override;

    void show(DesktopNotification notification) override;

    struct Shown;  // notifications the server has taken, by its id (main thread)

  private:
    void subscribe(GDBusConnection* connection);

    std::string app_name_;
    std::string app_id_;
    std::shared_ptr<Shown> shown_;
    std::once_flag subscribed_;
    GDBusConnection* connection_ = nullptr;  // owned once subscribed
    std::array<guint, 3> subscriptions_{};
};

}  // namespace fw::gtk
