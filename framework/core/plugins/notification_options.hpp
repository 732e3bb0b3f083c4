#pragma once
// The `options` argument of "plugin:notification|notify": the notification-data object a page sends. Every
// key of that form is read with its own type, so a wrong type is an argument error whatever its effect;
// unknown keys are ignored. Only title, body, icon and sound change what the desktop shows.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/capabilities/notifier.hpp"
#include "framework/core/ipc/args.hpp"

namespace fw::plugins {

struct NotificationOptions {
    std::optional<std::string> title{};
    std::optional<std::string> body{};
    std::optional<std::string> icon{};
    std::optional<std::string> sound{};
    friend bool operator==(const NotificationOptions&, const NotificationOptions&) = default;
};

// Reads `options` (required; an object). A missing key, a bytes payload or a value of the wrong type gives
// the page bridge's argument error, naming `options`.
[[nodiscard]] std::expected<NotificationOptions, std::string> read_notification_options(
    const ipc::Args& args);

// What the page's icon text names: an icon-theme name, an absolute file path, or a file: URL (taken as its
// path). Anything else (web URLs, data: URLs, relative paths) gives nothing.
[[nodiscard]] std::optional<NotificationIcon> notification_icon(std::string_view text);

// The notification the desktop is given: the title (the product name when the page gave none), the body, the
// icon when it names one, the sound. Texts are cut to what a notification can show, at a character boundary,
// so a huge page value cannot become a message the session bus refuses.
[[nodiscard]] DesktopNotification desktop_notification(NotificationOptions options,
                                                       std::string_view default_title);

}  // namespace fw::plugins
