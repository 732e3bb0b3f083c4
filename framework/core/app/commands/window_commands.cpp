#include <string_view>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/commands/core_commands.hpp"
#include "framework/core/app/commands/target.hpp"
#include "framework/core/app/webview.hpp"

namespace fw {
namespace {

using Result = std::expected<Json, std::string>;

// The state flag a query reads, or nullptr when `command` is not a state query.
[[nodiscard]] bool WindowFlags::*flag_of(std::string_view command) noexcept {
    struct Entry {
        std::string_view command;
        bool WindowFlags::*flag;
    };
    static constexpr Entry table[] = {
        {"is_fullscreen", &WindowFlags::fullscreen},   {"is_maximized", &WindowFlags::maximized},
        {"is_minimized", &WindowFlags::minimized},     {"is_focused", &WindowFlags::focused},
        {"is_decorated", &WindowFlags::decorated},     {"is_resizable", &WindowFlags::resizable},
        {"is_maximizable", &WindowFlags::maximizable}, {"is_minimizable", &WindowFlags::minimizable},
        {"is_closable", &WindowFlags::closable},       {"is_visible", &WindowFlags::visible},
        {"is_enabled", &WindowFlags::enabled},         {"is_always_on_top", &WindowFlags::always_on_top},
    };
    for (const auto& entry : table) {
        if (entry.command == command) {
            return entry.flag;
        }
    }
    return nullptr;
}

[[nodiscard]] bool is_window_query(std::string_view command) noexcept {
    constexpr std::string_view queries[] = {"title",          "inner_size",   "outer_size", "inner_position",
                                            "outer_position", "scale_factor", "theme"};
    for (const auto query : queries) {
        if (query == command) {
            return true;
        }
    }
    return flag_of(command) != nullptr;
}

[[nodiscard]] Result query(const Window& window, std::string_view command) {
    if (command == "title") {
        return Json(window.title());
    }
    if (command == "inner_size") {
        return size_json(window.inner_size());
    }
    if (command == "outer_size") {
        return size_json(window.outer_size());
    }
    if (command == "inner_position") {
        return position_json(window.inner_position());
    }
    if (command == "outer_position") {
        return position_json(window.outer_position());
    }
    if (command == "scale_factor") {
        return Json(window.scale_factor());
    }
    if (command == "theme") {
        return Json(window.theme() == Theme::dark ? "dark" : "light");
    }
    return Json(window.flags().*flag_of(command));
}

[[nodiscard]] Json all_windows(const AppHandle& app) {
    Json labels = Json::array();
    for (const auto& config : app.config().windows) {
        if (app.window(config.options.label) != nullptr) {
            labels.push_back(config.options.label);
        }
    }
    return labels;
}

[[nodiscard]] Result run(const AppHandle& app, const Invoke& call, std::string_view command) {
    auto window = target_window(app, call);
    if (!window) {
        return std::unexpected(std::move(window.error()));
    }
    return query(**window, command);
}

}  // namespace

CommandHandler window_commands() {
    return [](AppHandle& app, Invoke& call) {
        const std::string_view command = call.address.command();
        if (command == "get_all_windows") {
            call.responder.resolve(all_windows(app));
            return true;
        }
        if (!is_window_query(command)) {
            return false;
        }
        answer(call, run(app, call, command));
        return true;
    };
}

}  // namespace fw
