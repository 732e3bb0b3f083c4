/*
 * Compares the commands a program declares with the permission set, in both directions, and
 * collects one message per mismatch. Granted names are traced to a shell command, a plugin command
 * or a declared exception; declared commands are looked up in the permission catalogue. The
 * exceptions are checked as well, so a "not found" entry or a left-out plugin that no longer
 * applies is reported. The helpers append to one shared list and do not stop at the first problem,
 * so a single run shows them all.
 */
#include "tools/brivant-command-check/command_check.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "framework/core/acl/authority.hpp"
#include "framework/core/ipc/command_name.hpp"

namespace command_check {
namespace {

// Builds the full name that grants and catalogues use for a plugin's command. Plugin "files" with
// command "read" gives the prefix followed by "files|read". Lookups compare whole strings, so a
// change to this format would make them all miss.
[[nodiscard]] std::string plugin_command_name(std::string_view plugin, std::string_view command) {
    return fmt::format("{}{}|{}", fw::ipc::plugin_prefix, plugin, command);
}

[[nodiscard]] bool contains(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

[[nodiscard]] bool is_granted(const Permissions& permissions, std::string_view name) {
    return std::ranges::find(permissions.allowed.commands, name, &fw::acl::AllowedCommand::name) !=
           permissions.allowed.commands.end();
}

// The pointer refers to an element of the caller's plugin span and is valid only as long as that
// storage. It is null when no plugin has the name.
[[nodiscard]] const fw::Plugin* find_plugin(const Declared& declared, std::string_view name) {
    const auto found = std::ranges::find(declared.plugins, name, &fw::Plugin::name);
    return found == declared.plugins.end() ? nullptr : &*found;
}

// The names of `plugin` listed as answered "not found"; none when it has no list.
[[nodiscard]] std::span<const std::string_view> not_found_names(const Permissions& permissions,
                                                                std::string_view plugin) {
    // The empty span lets callers search or loop without a special case for a plugin that has no
    // list.
    const auto lists = permissions.answered_not_found;
    const auto found = std::ranges::find(lists, plugin, &app_permissions::NotFoundNames::plugin);
    return found == lists.end() ? std::span<const std::string_view>{} : found->commands;
}

// A granted name must reach a command, or be listed as answered "not found", or belong to a plugin left out
// on purpose.
void check_granted(const Declared& declared, const Permissions& permissions, std::string_view name,
                   std::vector<std::string>& problems) {
    const fw::ipc::CommandAddress address{std::string(name)};
    // A name without a plugin part is called by its bare name, so only the shell's own table can
    // answer it.
    if (!address.is_plugin()) {
        if (fw::find_command(declared.shell_commands, name) == nullptr) {
            problems.push_back(
                fmt::format("\"{}\" is granted, but the shell's command table has no such command", name));
        }
        return;
    }
    const fw::Plugin* plugin = find_plugin(declared, address.plugin());
    if (plugin == nullptr) {
        // Listing a plugin as left out excuses every grant that names it, whatever the command.
        if (!contains(permissions.unregistered_plugins, address.plugin())) {
            problems.push_back(fmt::format(
                "\"{}\" is granted, but no plugin \"{}\" is registered or declared left out on purpose", name,
                address.plugin()));
        }
        // With no registered plugin there is no command table to search, so the check ends here
        // whether or not a problem was added.
        return;
    }
    // Both lookups use the short command name, because plugin tables and "not found" lists leave
    // out the prefix and the plugin's name.
    if (fw::find_command(plugin->commands, address.command()) == nullptr &&
        !contains(not_found_names(permissions, plugin->name), address.command())) {
        problems.push_back(fmt::format(
            "\"{}\" is granted, but the plugin \"{}\" neither declares the command \"{}\" nor lists it as "
            "answered \"not found\"",
            name, plugin->name, address.command()));
    }
}

// A declared command needs a permission entry, or no grant could ever reach it.
void check_has_permission(const Permissions& permissions, std::string_view owner, std::string_view full_name,
                          std::vector<std::string>& problems) {
    // The name must be spelled as the catalogue spells it: the full plugin form for a plugin's
    // command, the bare name for a shell command.
    if (!contains(permissions.catalogue_commands, full_name)) {
        problems.push_back(fmt::format(
            "{} declares the command \"{}\", but no permission catalogue defines it", owner, full_name));
    }
}

// The "not found" lists stay exact: a name there is granted and has no command.
void check_not_found_list(const Permissions& permissions, const fw::Plugin& plugin,
                          std::vector<std::string>& problems) {
    for (std::string_view command : not_found_names(permissions, plugin.name)) {
        const std::string full_name = plugin_command_name(plugin.name, command);
        // The two faults are tested in turn, so a listed name adds at most one message. A name
        // that is both declared and not granted is reported as declared.
        if (fw::find_command(plugin.commands, command) != nullptr) {
            problems.push_back(fmt::format(
                "the plugin \"{}\" lists \"{}\" as answered \"not found\", but declares that command",
                plugin.name, command));
        } else if (!is_granted(permissions, full_name)) {
            problems.push_back(fmt::format(
                "the plugin \"{}\" lists \"{}\" as answered \"not found\", but \"{}\" is granted to no page",
                plugin.name, command, full_name));
        }
    }
}

}  // namespace

// Messages come in a fixed order: granted names first, then each plugin with its commands and its
// "not found" list, then the shell's commands, and last the left-out plugins.
std::vector<std::string> check_declared_commands(const Declared& declared, const Permissions& permissions) {
    std::vector<std::string> problems;
    for (const fw::acl::AllowedCommand& granted : permissions.allowed.commands) {
        // The framework answers its channel fetches itself; the name is never judged.
        if (granted.name != fw::acl::channel_fetch_command) {
            check_granted(declared, permissions, granted.name, problems);
        }
    }
    for (const fw::Plugin& plugin : declared.plugins) {
        const std::string owner = fmt::format("the plugin \"{}\"", plugin.name);
        for (const fw::Command& command : plugin.commands) {
            check_has_permission(permissions, owner, plugin_command_name(plugin.name, command.name),
                                 problems);
        }
        // Runs once for each registered plugin, including one with no commands, since its list may
        // still hold names to check.
        check_not_found_list(permissions, plugin, problems);
    }
    for (const fw::Command& command : declared.shell_commands) {
        check_has_permission(permissions, "the shell", command.name, problems);
    }
    // The opposite of the exemption in check_granted: a plugin that is registered may not stay on
    // the list, where it would go on claiming to be absent.
    for (std::string_view name : permissions.unregistered_plugins) {
        if (find_plugin(declared, name) != nullptr) {
            problems.push_back(
                fmt::format("the plugin \"{}\" is declared left out on purpose, but it is registered", name));
        }
    }
    return problems;
}

}  // namespace command_check
