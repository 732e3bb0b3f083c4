#include "framework/core/app/core_plugins.hpp"

#include <iterator>

#include "framework/core/app/commands/core_commands.hpp"

namespace fw {
namespace {

// The names of "core:default" each plugin has no command for: each call is answered "Command <name> not
// found".
constexpr std::string_view app_not_found[] = {"register_listener", "remove_listener"};
constexpr std::string_view window_not_found[] = {
    "activity_name",   "available_monitors",       "current_monitor",
    "cursor_position", "internal_toggle_maximize", "monitor_from_point",
    "primary_monitor", "scene_identifier",
};
constexpr std::string_view webview_not_found[] = {"internal_toggle_devtools"};
constexpr std::string_view resources_not_found[] = {"close"};
constexpr std::string_view image_not_found[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view menu_not_found[] = {
    "append",
    "create_default",
    "get",
    "insert",
    "is_checked",
    "is_enabled",
    "items",
    "new",
    "popup",
    "prepend",
    "remove",
    "remove_at",
    "set_accelerator",
    "set_as_app_menu",
    "set_as_help_menu_for_nsapp",
    "set_as_window_menu",
    "set_as_windows_menu_for_nsapp",
    "set_checked",
    "set_enabled",
    "set_icon",
    "set_text",
    "text",
};

constexpr std::string_view unregistered[] = {"tray"};

}  // namespace

std::vector<Plugin> core_plugins() {
    // resources, image, menu and channel have no commands: each call to them is answered "not found"; the
    // granted names among those calls are listed as answered "not found" on purpose.
    return {
        Plugin{.name = "path", .commands = path_commands(), .core = true},
        Plugin{.name = "event", .commands = event_commands(), .setup = manage_page_listeners, .core = true},
        Plugin{.name = "window",
               .commands = window_commands(),
               .answered_not_found = window_not_found,
               .core = true},
        Plugin{.name = "webview",
               .commands = webview_commands(),
               .answered_not_found = webview_not_found,
               .core = true},
        Plugin{.name = "app", .commands = app_commands(), .answered_not_found = app_not_found, .core = true},
        Plugin{.name = "resources", .answered_not_found = resources_not_found, .core = true},
        Plugin{.name = "image", .answered_not_found = image_not_found, .core = true},
        Plugin{.name = "menu", .answered_not_found = menu_not_found, .core = true},
        Plugin{.name = "channel", .core = true},
    };
}

std::vector<Plugin> with_core_plugins(std::vector<Plugin> registered) {
    std::vector<Plugin> plugins = core_plugins();
    plugins.insert(plugins.end(), std::make_move_iterator(registered.begin()),
                   std::make_move_iterator(registered.end()));
    return plugins;
}

std::span<const std::string_view> unregistered_core_plugins() noexcept {
    return unregistered;
}

}  // namespace fw
