#include "framework/core/plugins/notification.hpp"

#include <expected>
#include <string>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/capabilities/notifier.hpp"
#include "framework/core/ipc/args.hpp"
#include "framework/core/plugins/notification_options.hpp"
#include "framework/js/plugin_scripts.hpp"

namespace fw::plugins {
namespace {

using Result = std::expected<Json, std::string>;

// The page's answer comes from the main thread once `work` has run on a worker.
template <class Work>
void answer_from_task(const AppHandle& app, Invoke& call, Work work) {
    app.tasks().spawn(std::move(work), [responder = std::move(call.responder)](Result result) mutable {
        if (result) {
            responder.resolve(std::move(*result));
        } else {
            responder.reject(std::move(result.error()));
        }
    });
}

// A click on a notification brings the main window forward; it never navigates.
NotificationActivated bring_main_window_forward(const AppHandle& app) {
    return [app](std::string_view activation_token) {
        if (Window* window = app.window("main")) {
            window->present_with_activation_token(activation_token);
        }
    };
}

// Reads the options on a worker, answers null, and hands the notification to the notifier on the main thread.
void notify(const AppHandle& app, Invoke& call) {
    Invoke request{.address = std::move(call.address),
                   .body = std::move(call.body),
                   .caller = call.caller,
                   .responder = Responder(),
                   .attachments = std::move(call.attachments)};
    answer_from_task(app, call, [app, request = std::move(request)]() -> Result {
        auto options = read_notification_options(ipc::Args(request));
        if (!options) {
            return std::unexpected(std::move(options.error()));
        }
        DesktopNotification notification =
            desktop_notification(std::move(*options), app.config().product_name);
        notification.on_activated = bring_main_window_forward(app);
        app.tasks().run_on_main([app, notification = std::move(notification)]() mutable {
            app.state<Notifier>().show(std::move(notification));
        });
        return Json(nullptr);
    });
}

bool notification_command(AppHandle& app, Invoke& call) {
    const std::string_view command = call.address.command();
    if (command == "notify") {
        notify(app, call);
    } else if (command == "request_permission") {
        // This shell never asks: the desktop's own notification settings decide what the user sees.
        answer_from_task(app, call, []() -> Result { return Json("granted"); });
    } else if (command == "is_permission_granted") {
        answer_from_task(app, call, []() -> Result { return Json(true); });
    } else {
        return false;
    }
    return true;
}

}  // namespace

Plugin notification() {
    return Plugin{.name = "notification",
                  .commands = notification_command,
                  .page_script = std::string(notification_shim_script())};
}

}  // namespace fw::plugins
