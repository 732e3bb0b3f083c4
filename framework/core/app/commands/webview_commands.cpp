#include <string_view>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/commands/core_commands.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/ipc/args.hpp"

namespace fw {
namespace {

using Result = std::expected<Json, std::string>;

[[nodiscard]] Json all_webviews(const AppHandle& app) {
    Json webviews = Json::array();
    for (const auto& config : app.config().windows) {
        if (const Webview* webview = app.webview(config.options.label)) {
            webviews.push_back(Json{{"label", webview->label()}, {"windowLabel", webview->window_label()}});
        }
    }
    return webviews;
}

// The calling webview, or the one named by the optional `label` argument.
[[nodiscard]] Result geometry(const AppHandle& app, const Invoke& call, bool want_size) {
    const ipc::Args args(call);
    auto label = args.get_optional<std::string>("label");
    if (!label) {
        return std::unexpected(std::move(label.error()));
    }
    const Webview* webview = app.webview(label->value_or(call.caller.webview_label));
    if (webview == nullptr) {
        return std::unexpected(std::string("webview not found"));
    }
    if (want_size) {
        const PhysicalSize size = webview->size();
        return Json{{"width", size.width}, {"height", size.height}};
    }
    const PhysicalPosition position = webview->position();
    return Json{{"x", position.x}, {"y", position.y}};
}

}  // namespace

CommandHandler webview_commands() {
    return [](AppHandle& app, Invoke& call) {
        const std::string_view command = call.address.command();
        if (command == "get_all_webviews") {
            call.responder.resolve(all_webviews(app));
        } else if (command == "webview_position" || command == "webview_size") {
            answer(call, geometry(app, call, command == "webview_size"));
        } else {
            return false;
        }
        return true;
    };
}

}  // namespace fw
