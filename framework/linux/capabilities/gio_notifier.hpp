#pragma once
// Notifications through GIO's notification support, for a shell running inside a sandbox (Flatpak, Snap):
// there GIO hands them to the desktop portal, which shows them in the sandboxed application's name. A click
// on one activates the application, which brings its window forward with the activation token the portal
// passes on. GIO offers no sound here; the sound is left to the desktop.

#include <gio/gio.h>

#include "framework/core/capabilities/notifier.hpp"

namespace fw::gtk {

class GioNotifier final : public Notifier {
  public:
    explicit GioNotifier(GApplication* application);

    void show(DesktopNotification notification) override;

  private:
    GApplication* application_;  // the process's application: outlives its services
};

}  // namespace fw::gtk
