#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/commands/core_commands.hpp"

namespace fw {
namespace {

constexpr Command app_command_table[] = {
    {"name", RunsOn::main,
     [](const AppHandle& app, CommandCall&) -> CommandAnswer { return Json(app.config().product_name); }},
    {"version", RunsOn::main,
     [](const AppHandle& app, CommandCall&) -> CommandAnswer {
         return Json(app.config().version.to_string());
     }},
    {"identifier", RunsOn::main,
     [](const AppHandle& app, CommandCall&) -> CommandAnswer { return Json(app.config().identifier); }},
    {"framework_version", RunsOn::main,
     [](const AppHandle&, CommandCall&) -> CommandAnswer { return Json(BRIVANT_FRAMEWORK_VERSION); }},
    // A Linux build does not know which package format installed it.
    {"bundle_type", RunsOn::main,
     [](const AppHandle&, CommandCall&) -> CommandAnswer { return Json(nullptr); }},
    // Every configured window gets its own native window on the desktop.
    {"supports_multiple_windows", RunsOn::main,
     [](const AppHandle&, CommandCall&) -> CommandAnswer { return Json(true); }},
};

}  // namespace

CommandTable app_commands() noexcept {
    return app_command_table;
}

}  // namespace fw
