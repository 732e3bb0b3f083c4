#pragma once
// Desktop notifications: what the notification plugin asks of the system's notification service. The backend
// supplies the implementation as a managed service; unit tests manage a fake.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
// none.
using NotificationActivated = std::function<void(std::string_view activation_token)>;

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

    // Hands the notification to the desktop and returns without waiting for the service's answer; whether it
    // is shown is never reported and a failure is dropped. Safe from any thread. The first use may wait for
    // the connection to the session, so callers run it as a task, never on the main thread.
    virtual void show(DesktopNotification notification) = 0;
};

}  // namespace fw
