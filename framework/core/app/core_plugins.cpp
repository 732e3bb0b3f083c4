#include "framework/core/app/core_plugins.hpp"

#include "framework/core/app/commands/core_commands.hpp"

namespace fw {

std::vector<Plugin> core_plugins() {
    // resources, image, menu and channel have no commands: each call to them is answered "not found".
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

}  // namespace fw
