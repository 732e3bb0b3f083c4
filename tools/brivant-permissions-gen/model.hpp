#pragma once
// The permission set as read from its JSON files, before references are resolved.

#include <optional>
#include <string>
#include <vector>

namespace permissions_gen {

struct Permission {
    std::string identifier;
    std::vector<std::string> allow;  // command names local to the catalogue ("title", "save_download")
    std::vector<std::string> deny;
};

struct PermissionSet {
    std::string identifier;
    std::vector<std::string>
        members;  // references: bare = same catalogue, "<catalogue>:<identifier>" = global
};

struct Catalogue {
    std::string name;                   // "" for the shell's own catalogue
    std::optional<std::string> plugin;  // commands are "plugin:<plugin>|<name>"; bare names when absent
    std::vector<std::string> commands;  // every command the catalogue defines
    std::vector<Permission> permissions;
    std::vector<PermissionSet> sets;  // the default set is stored under the identifier "default"
    std::string source;               // file it came from, for messages
};

struct Grant {
    std::string identifier;
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    bool local = false;
    std::vector<std::string> remote;  // URL pattern texts, placeholders substituted
    std::vector<std::string> permissions;
};

[[nodiscard]] inline std::string full_command_name(const Catalogue& catalogue, const std::string& command) {
    return catalogue.plugin ? "plugin:" + *catalogue.plugin + "|" + command : command;
}

}  // namespace permissions_gen
