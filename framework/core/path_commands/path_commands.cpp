#include "framework/core/path_commands/path_commands.hpp"

#include <array>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "framework/core/ipc/args.hpp"
#include "framework/core/path_commands/path_ops.hpp"

namespace fw {

namespace {

using Result = std::expected<Json, std::string>;

[[nodiscard]] Result one_path(const ipc::Args& args, std::string (*operation)(std::string_view)) {
    auto path = args.get<std::string>("path");
    if (!path) {
        return std::unexpected(path.error());
    }
    return Json(operation(*path));
}

[[nodiscard]] Result basename_command(const ipc::Args& args) {
    auto path = args.get<std::string>("path");
    if (!path) {
        return std::unexpected(path.error());
    }
    auto ext = args.get_optional<std::string>("ext");
    if (!ext) {
        return std::unexpected(ext.error());
    }
    return Json(path_ops::basename(*path, ext->value_or("")));
}

[[nodiscard]] Result is_absolute_command(const ipc::Args& args) {
    auto path = args.get<std::string>("path");
    if (!path) {
        return std::unexpected(path.error());
    }
    return Json(path_ops::is_absolute(*path));
}

[[nodiscard]] Result join_command(const ipc::Args& args) {
    auto paths = args.get<std::vector<std::string>>("paths");
    if (!paths) {
        return std::unexpected(paths.error());
    }
    return Json(path_ops::join(*paths));
}

[[nodiscard]] Result resolve_command(const ipc::Args& args, const PathCommandContext& context) {
    auto paths = args.get<std::vector<std::string>>("paths");
    if (!paths) {
        return std::unexpected(paths.error());
    }
    auto current = context.current_directory ? context.current_directory() : process_current_directory();
    if (!current) {
        return std::unexpected(current.error());
    }
    return Json(path_ops::resolve(*paths, *current));
}

// The base directory's path, with `path` (optional) appended below it and the result normalized. An absolute
// `path` is taken as relative to the base, so the answer always starts from the named directory.
[[nodiscard]] Result resolve_directory_command(const ipc::Args& args, const PathCommandContext& context) {
    auto directory = args.get<std::string>("directory");
    if (!directory) {
        return std::unexpected(directory.error());
    }
    auto path = args.get_optional<std::string>("path");
    if (!path) {
        return std::unexpected(path.error());
    }
    if (!context.base_directory) {
        return std::unexpected("no base directories are available");
    }
    auto base = context.base_directory(*directory);
    if (!base) {
        return std::unexpected(base.error());
    }
    const std::array<std::string, 2> parts{*base, path->value_or("")};
    const std::string joined = path_ops::join(parts);
    return Json(joined.size() > 1 && joined.ends_with('/') ? joined.substr(0, joined.size() - 1) : joined);
}

[[nodiscard]] std::optional<Result> run(std::string_view command, const ipc::Args& args,
                                        const PathCommandContext& context) {
    if (command == "basename") {
        return basename_command(args);
    }
    if (command == "dirname") {
        return one_path(args, &path_ops::dirname);
    }
    if (command == "extname") {
        return one_path(args, &path_ops::extname);
    }
    if (command == "is_absolute") {
        return is_absolute_command(args);
    }
    if (command == "join") {
        return join_command(args);
    }
    if (command == "normalize") {
        return one_path(args, &path_ops::normalize);
    }
    if (command == "resolve") {
        return resolve_command(args, context);
    }
    if (command == "resolve_directory") {
        return resolve_directory_command(args, context);
    }
    return std::nullopt;
}

}  // namespace

std::expected<std::string, std::string> process_current_directory() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    if (error) {
        return std::unexpected(error.message());
    }
    return path.string();
}

ipc::CallHandler path_command_handler(PathCommandContext context) {
    return [context = std::make_shared<const PathCommandContext>(std::move(context))](Invoke& call) {
        const ipc::Args args(call);
        auto result = run(call.address.command(), args, *context);
        if (!result) {
            return false;
        }
        if (*result) {
            call.responder.resolve(std::move(**result));
        } else {
            call.responder.reject(std::move(result->error()));
        }
        return true;
    };
}

}  // namespace fw
