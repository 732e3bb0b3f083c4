#include "framework/core/app/core_plugins.hpp"

#include <array>
#include <string_view>

#include "framework/core/app/commands/core_commands.hpp"

namespace fw {

namespace {

// resources, image, menu and channel have no commands: each call to them is answered "not found".
[[nodiscard]] CommandHandler commands_of(std::string_view plugin) {
    if (plugin == "path") {
        return path_commands();
    }
    if (plugin == "event") {
        return event_commands();
    }
    if (plugin == "window") {
        return window_commands();
    }
    if (plugin == "webview") {
        return webview_commands();
    }
    if (plugin == "app") {
        return app_commands();
    }
    return {};
}

}  // namespace

std::vector<Plugin> core_plugins() {
    constexpr std::array<std::string_view, 9> names = {"path",      "event", "window", "webview", "app",
                                                       "resources", "image", "menu",   "channel"};
    std::vector<Plugin> plugins;
    plugins.reserve(names.size());
    for (const auto name : names) {
        plugins.push_back(Plugin{.name = std::string(name), .commands = commands_of(name), .core = true});
    }
    return plugins;
}

}  // namespace fw
