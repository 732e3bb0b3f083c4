// brivant-command-check: holds the commands the shell declares (the framework's plugins, the shell's plugins
// and its own command table, assembled as the shell assembles them) against the permission set built into it,
// and the page API's declarations against the allowed table. Any problem fails the build with a message.
//
//   brivant-command-check --declarations brivant-desktop.d.ts

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/permissions/not_found.hpp"
#include "config/permissions/permission_set.hpp"
#include "framework/core/app/core_plugins.hpp"
#include "src/downloads/download_commands.hpp"
#include "src/shell_plugins.hpp"
#include "tools/brivant-command-check/command_check.hpp"
#include "tools/brivant-command-check/page_api_callers.hpp"

int main(int argc, char** argv) {
    using namespace command_check;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() != 2 || args[0] != "--declarations") {
        fmt::print(stderr,
                   "brivant-command-check: error: usage: brivant-command-check --declarations FILE.d.ts\n");
        return 1;
    }
    const std::string path(args[1]);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fmt::print(stderr, "brivant-command-check: error: {}: cannot read the file\n", path);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    const std::vector<fw::Plugin> plugins = fw::with_core_plugins(app_lib::shell_plugins());
    const Declared declared{.plugins = plugins, .shell_commands = app_lib::download_commands()};
    const Permissions permissions{.allowed = app_permissions::allowed_table(),
                                  .catalogue_commands = app_permissions::catalogue_commands(),
                                  .answered_not_found = app_permissions::answered_not_found(),
                                  .unregistered_plugins = app_permissions::unregistered_plugins()};
    std::vector<std::string> problems = check_declared_commands(declared, permissions);
    for (std::string& problem : check_page_api_callers(text.str(), path, permissions.allowed)) {
        problems.push_back(std::move(problem));
    }
    for (const std::string& problem : problems) {
        fmt::print(stderr, "brivant-command-check: error: {}\n", problem);
    }
    return problems.empty() ? 0 : 1;
}
