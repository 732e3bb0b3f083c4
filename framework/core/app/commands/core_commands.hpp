#pragma once
// The command tables of the framework's own plugins `app`, `window`, `webview`, `event` and `path`. Every
// command runs on the main thread, where windows and webviews may be used, and answers at once.

#include <expected>
#include <string>

#include "framework/core/app/command.hpp"

namespace fw {

// name, version, identifier, framework_version, bundle_type, supports_multiple_windows.
[[nodiscard]] CommandTable app_commands() noexcept;
// get_all_windows and the read-only queries of the calling window (or of the window named by the optional
// `label` argument).
[[nodiscard]] CommandTable window_commands() noexcept;
// get_all_webviews, webview_position, webview_size.
[[nodiscard]] CommandTable webview_commands() noexcept;
// listen, unlisten, emit, emit_to.
[[nodiscard]] CommandTable event_commands() noexcept;
// The event plugin's setup: the register of the listeners pages subscribed, a managed service.
[[nodiscard]] std::expected<void, std::string> manage_page_listeners(AppHandle& app);
// The path operations, with the base directories of the application's path resolver.
[[nodiscard]] CommandTable path_commands() noexcept;

}  // namespace fw
