#pragma once
// Notifications through the desktop's notification server (org.freedesktop.Notifications on the session bus):
// GNOME, KDE, dunst, mako and every other server of that interface. Talking to it directly carries what GIO's
// notification support cannot on these systems: the sound as the "sound-name" hint, the application's icon,
// the .desktop entry, and the activation token a server hands back when a notification is clicked.
//
// Nothing here waits: the connection to the session bus is asked for asynchronously on the first show (what
// is shown meanwhile waits for it, in order), the call is asynchronous, and its reply (or its failure, when
// no server is on the bus or one never answers) arrives on the main loop, where it is kept or dropped.

#include <gio/gio.h>

#include <memory>
#include <string>

#include "framework/core/capabilities/notifier.hpp"

namespace fw::gtk {

class FreedesktopNotifier final : public Notifier {
  public:
    // `app_name`: the name the server shows; `app_id`: the application id, which names its .desktop entry and
    // its icon in the icon theme.
    FreedesktopNotifier(std::string app_name, std::string app_id);
    FreedesktopNotifier(const FreedesktopNotifier&) = delete;
    FreedesktopNotifier& operator=(const FreedesktopNotifier&) = delete;
    ~FreedesktopNotifier() override;

    void show(DesktopNotification notification) override;

    struct Shown;    // notifications the server has taken, by its id
    struct Session;  // the connection to the session bus, once up, and what waits for it

  private:
    std::shared_ptr<Session> session_;  // what the bus's callbacks reach, while it lives
};

}  // namespace fw::gtk
