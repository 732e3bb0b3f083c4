#pragma once
// The names the permission set grants that no command answers, on purpose. The call pipeline needs no list:
// it answers every name without a command "not found". Only the build-time command check reads these, to hold
// each granted name to a command or to one of these lists.

#include <span>
#include <string_view>

namespace app_permissions {

// Names of one plugin that are granted but have no command: each call is answered "Command <name> not found".
struct NotFoundNames {
    std::string_view plugin;
    std::span<const std::string_view> commands;
};

[[nodiscard]] std::span<const NotFoundNames> answered_not_found() noexcept;

// Plugins the catalogues grant commands of that nothing registers (tray): each call to one is answered
// "plugin <name> not found".
[[nodiscard]] std::span<const std::string_view> unregistered_plugins() noexcept;

}  // namespace app_permissions
