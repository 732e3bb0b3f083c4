#pragma once
// The framework core's `path` plugin commands (plugin:path|…), answered from the lexical operations in
// path_ops.hpp. Argument keys: `path` (one path), `paths` (a list), `ext` (optional suffix for basename),
// `directory` (a base directory name for resolve_directory, e.g. "appConfig", "download", "home").

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "framework/core/ipc/args.hpp"

namespace fw {

struct PathCommandContext {
    // The absolute path of a named base directory, or the error text the page receives. Supplied by the
    // platform's path resolver.
    std::function<std::expected<std::string, std::string>(std::string_view directory)> base_directory;
    // The process's working directory, for `resolve` with only relative parts.
    std::function<std::expected<std::string, std::string>()> current_directory;
};

// The commands, each reading its arguments and answering with its value or error text.
using PathCommand = CommandResult (*)(const ipc::Args& args, const PathCommandContext& context);
[[nodiscard]] CommandResult basename_command(const ipc::Args& args, const PathCommandContext& context);
[[nodiscard]] CommandResult dirname_command(const ipc::Args& args, const PathCommandContext& context);
[[nodiscard]] CommandResult extname_command(const ipc::Args& args, const PathCommandContext& context);
[[nodiscard]] CommandResult is_absolute_command(const ipc::Args& args, const PathCommandContext& context);
[[nodiscard]] CommandResult join_command(const ipc::Args& args, const PathCommandContext& context);
[[nodiscard]] CommandResult normalize_command(const ipc::Args& args, const PathCommandContext& context);
[[nodiscard]] CommandResult resolve_command(const ipc::Args& args, const PathCommandContext& context);
[[nodiscard]] CommandResult resolve_directory_command(const ipc::Args& args,
                                                      const PathCommandContext& context);

// The working directory as the operating system reports it.
[[nodiscard]] std::expected<std::string, std::string> process_current_directory();

}  // namespace fw
