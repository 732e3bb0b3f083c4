#include "framework/core/app/core_plugins.hpp"

#include <iterator>

#include "framework/core/app/commands/core_commands.hpp"

namespace fw {

std::vector<Plugin> core_plugins() {
    // resources, image, menu and channel have no commands: each call to them is answered "not found" (the
    // granted names among those are listed in config/permissions/not_found.cpp).
    return {
        Plugin{.name = "path", .commands = path_commands(), .core = true},
        Plugin{.name = "event", .commands = event_commands(), .setup = manage_page_listeners, .core = true},
        Plugin{.name = "window", .commands = window_commands(), .core = true},
        Plugin{.name = "webview", .commands = webview_commands(), .core = true},
        Plugin{.name = "app", .commands = app_commands(), .core = true},
        Plugin{.name = "resources", .core = true},
        Plugin{.name = "image", .core = true},
        Plugin{.name = "menu", .core = true},
        Plugin{.name = "channel", .core = true},
    };
}

std::vector<Plugin> with_core_plugins(std::vector<Plugin> registered) {
    std::vector<Plugin> plugins = core_plugins();
    plugins.insert(plugins.end(), std::make_move_iterator(registered.begin()),
                   std::make_move_iterator(registered.end()));
    return plugins;
}

}  // namespace fw
