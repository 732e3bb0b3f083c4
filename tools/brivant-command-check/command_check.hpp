#pragma once
// The declared commands held against the permission set: every granted name is answered by a declared
// command or is declared to be answered "not found", and every declared command has a permission entry.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/permissions/not_found.hpp"
#include "framework/core/acl/allowed_table.hpp"
#include "framework/core/app/plugin.hpp"

namespace command_check {

// What the program registers, as it registers it.
struct Declared {
    std::span<const fw::Plugin> plugins;  // the framework's and the application's
    fw::CommandTable shell_commands;      // called by bare name
};

// The permission set as built into the program.
struct Permissions {
    fw::acl::AllowedTable allowed;
    std::span<const std::string_view> catalogue_commands;  // every command a catalogue defines, full names
    std::span<const app_permissions::NotFoundNames> answered_not_found;  // granted names without a command
    std::span<const std::string_view> unregistered_plugins;  // granted plugin names left out on purpose
};

// One line per problem, naming the command and what is wrong; empty when everything holds.
[[nodiscard]] std::vector<std::string> check_declared_commands(const Declared& declared,
                                                               const Permissions& permissions);

}  // namespace command_check
