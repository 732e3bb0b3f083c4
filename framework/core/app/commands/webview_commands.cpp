#include <string_view>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/commands/core_commands.hpp"
#include "framework/core/app/commands/target.hpp"
#include "framework/core/app/webview.hpp"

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

// Of the calling webview, or of the one named by the optional `label` argument.
[[nodiscard]] Result geometry(const AppHandle& app, const Invoke& call, bool want_size) {
    auto webview = target_webview(app, call);
    if (!webview) {
        return std::unexpected(std::move(webview.error()));
    }
    return want_size ? size_json((*webview)->size()) : position_json((*webview)->position());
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
