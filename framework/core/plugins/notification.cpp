#include "framework/core/plugins/notification.hpp"

#include <expected>
#include <string>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/capabilities/notifier.hpp"
#include "framework/core/plugins/notification_options.hpp"
#include "framework/js/plugin_scripts.hpp"

namespace fw::plugins {
namespace {

// A click on a notification brings the main window forward; it never navigates.
NotificationActivated bring_main_window_forward(const AppHandle& app) {
    return [app](std::string_view activation_token) {
        if (Window* window = app.window("main")) {
            window->present_with_activation_token(activation_token);
        }
    };
}

// Runs on a worker: checking the options grows with what the page sent. The notification is handed to the
// notifier on the main thread; the page's answer is null whether or not the desktop shows it.
CommandAnswer notify(const AppHandle& app, CommandCall& call) {
    auto options = read_notification_options(call.args());
    if (!options) {
        return std::unexpected(std::move(options.error()));
    }
    DesktopNotification notification = desktop_notification(std::move(*options), app.config().product_name);
    notification.on_activated = bring_main_window_forward(app);
    app.tasks().run_on_main([app, notification = std::move(notification)]() mutable {
        app.state<Notifier>().show(std::move(notification));
    });
    return Json(nullptr);
}

// This shell never asks: the desktop's own notification settings decide what the user sees.
CommandAnswer request_permission(const AppHandle&, CommandCall&) {
    return Json("granted");
}

CommandAnswer is_permission_granted(const AppHandle&, CommandCall&) {
    return Json(true);
}

constexpr Command commands[] = {
    {"notify", RunsOn::worker, notify},
    {"request_permission", RunsOn::main, request_permission},
    {"is_permission_granted", RunsOn::main, is_permission_granted},
};

}  // namespace

Plugin notification() {
    return Plugin{.name = "notification",
                  .commands = commands,
                  .page_script = std::string(notification_shim_script())};
}

}  // namespace fw::plugins
