#include "src/lib.hpp"

#include <fmt/format.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

#include "framework/core/app/builder.hpp"
#include "framework/core/app/fatal.hpp"
#include "framework/core/app/platform.hpp"
#include "framework/core/plugins/deep_link.hpp"
#include "src/context.hpp"
#include "src/context_thread.hpp"
#include "src/downloads/download_commands.hpp"
#include "src/downloads/download_notices.hpp"
#include "src/integration/sign_in_return.hpp"
#include "src/shell_plugins.hpp"

namespace app_lib {
namespace {

std::expected<void, std::string> setup(fw::AppHandle& app) {
    fw::AppHandle handle = app;
    const auto& deep_link = app.state<fw::plugins::DeepLink>();
    // Kept for the life of the process; the id is not needed.
    (void)deep_link.on_open_url(
        [handle](const std::vector<std::string>& urls) { on_sign_in_return(handle, urls); });
    announce_webview_downloads(handle);
    return {};
}

// The context routine behind a guard: anything it throws counts as a failure of the routine.
std::expected<fw::AppContext, std::string> guarded_context() noexcept {
    try {
        return make_context();
    } catch (const std::exception& e) {
        return std::unexpected(std::string(e.what()));
    } catch (...) {
        return std::unexpected(std::string("unknown exception"));
    }
}

fw::AppContext build_context_on_thread() {
    std::optional<std::expected<fw::AppContext, std::string>> result;
    auto ran =
        run_on_thread(context_stack_size, "brivant-context", [&result] { result = guarded_context(); });
    if (!ran) {
        fw::fatal_exit(fmt::format("unable to create thread with 8MiB stack: {}", ran.error()));
    }
    if (!result || !*result) {
        fw::fatal_exit(fmt::format("the generated application context panicked during creation: {}",
                                   result ? result->error() : std::string("no result")));
    }
    return std::move(**result);
}

}  // namespace

void run() {
    // A write past the file-size limit then fails with EFBIG, reported like any failed write, instead of
    // ending the process.
    (void)std::signal(SIGXFSZ, SIG_IGN);
    fw::Builder builder;
    for (fw::Plugin& plugin : shell_plugins()) {
        builder.plugin(std::move(plugin));
    }
    builder.commands(download_commands());
    builder.setup(setup);

    fw::AppContext context = build_context_on_thread();

    auto platform = fw::make_platform(context.config);
    if (!platform) {
        fw::fatal_exit(fmt::format("error while running application: {}", platform.error()));
    }
    auto app = builder.build(std::move(context), std::move(*platform));
    if (!app) {
        fw::fatal_exit(fmt::format("error while running application: {}", app.error()));
    }
    app->run();
}

}  // namespace app_lib
