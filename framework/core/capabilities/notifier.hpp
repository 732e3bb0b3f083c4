#pragma once
// Desktop notifications: what the notification plugin and the download notices ask of the system's
// notification service. The backend supplies the implementation as a managed service; callers reach it with
// AppHandle::state<Notifier>(); unit tests manage a fake.

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/capabilities/callback.hpp"

namespace fw {

// The picture a notification shows, as the page named it: an icon-theme name or an absolute file path.
struct NotificationIcon {
    enum class Kind { themed_name, file };
    Kind kind = Kind::themed_name;
    std::string value;
    friend bool operator==(const NotificationIcon&, const NotificationIcon&) = default;
};

// Runs on the main thread when the user activates a shown notification (clicks it). `activation_token` is
// what the notification service handed over so that the application may take the focus; empty when it gave
// none. It may run more than once (a notification clicked again, where the server keeps it).
using NotificationActivated = Callback<std::string_view>;

struct DesktopNotification {
    std::string title;
    std::optional<std::string> body;
    std::optional<NotificationIcon> icon;  // none: the notification shows the application's own icon
    std::optional<std::string> sound;      // a name from the desktop's sound theme
    NotificationActivated on_activated;    // empty: nothing happens on a click
};

class Notifier {
  public:
    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;
    virtual ~Notifier() = default;

    // Main thread only. Hands the notification to the desktop and returns at once: nothing waits for the
    // connection to the session or for the service's answer. Notifications shown before the connection is
    // up are sent, in order, once it is. Whether one is shown is never reported and a failure is dropped.
    virtual void show(DesktopNotification notification) = 0;
};

}  // namespace fw
