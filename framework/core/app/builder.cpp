#include "framework/core/app/builder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "framework/core/app/app_core.hpp"
#include "framework/core/app/core_plugins.hpp"
#include "framework/core/app/fatal.hpp"
#include "framework/core/app/webview.hpp"

namespace fw {
namespace {

// Every registered plugin answers for its own name, whether or not it has commands (one without answers
// "not found" for each); the shell's handler takes the bare names. Handlers hold the core weakly: the router
// lives inside it.
ipc::CommandRegistry command_registry(const std::shared_ptr<AppCore>& core) {
    ipc::CommandRegistry registry;
    const std::weak_ptr<AppCore> weak = core;
    for (std::size_t index = 0; index < core->plugins.size(); ++index) {
        (void)registry.add_plugin(core->plugins[index].name, [weak, index](Invoke& call) {
            auto strong = weak.lock();
            if (!strong || !strong->plugins[index].commands) {
                return false;
            }
            AppHandle handle(strong);
            return strong->plugins[index].commands(handle, call);
        });
    }
    if (core->command_handler) {
        registry.set_app_handler([weak](Invoke& call) {
            auto strong = weak.lock();
            if (!strong) {
                return false;
            }
            AppHandle handle(strong);
            return strong->command_handler(handle, call);
        });
    }
    return registry;
}

}  // namespace

Builder& Builder::plugin(Plugin plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    command_handler_ = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

std::expected<App, std::string> Builder::build(AppContext context, std::unique_ptr<Platform> platform) {
    auto core = std::make_shared<AppCore>(std::move(context), std::move(platform), Trace::from_environment());
    core->plugins = core_plugins();
    for (auto& plugin : plugins_) {
        core->plugins.push_back(std::move(plugin));
    }
    plugins_.clear();
    for (auto it = core->plugins.begin(); it != core->plugins.end(); ++it) {
        const auto same_name = [&](const Plugin& p) { return p.name == it->name; };
        if (std::find_if(core->plugins.begin(), it, same_name) != it) {
            return std::unexpected(fmt::format("plugin {} is registered twice", it->name));
        }
    }
    core->command_handler = std::move(command_handler_);
    core->router =
        std::make_unique<ipc::Router>(acl::Authority(core->context.permissions), command_registry(core));

    core->platform->provide_capabilities(core->services);
    AppHandle handle(core);
    for (const auto& plugin : core->plugins) {
        core->trace.line("plugin-init", plugin.core ? "core:" + plugin.name : plugin.name);
        if (plugin.setup) {
            if (auto done = plugin.setup(handle); !done) {
                return std::unexpected(
                    fmt::format("plugin {} failed to initialise: {}", plugin.name, done.error()));
            }
        }
    }
    return App(std::move(core), std::move(setup_));
}

int App::run_loop() {
    AppCore& core = *core_;
    const int status = core.platform->run(RunCallbacks{
        .on_ready = [this] { on_ready(); },
        .on_open_urls = [this](std::vector<std::string> urls) { on_open_urls(urls); },
    });
    // Break the cycles of services and listeners that hold handles, so the application can be freed.
    core.events.clear();
    core.services.clear();
    return status;
}

void App::run() {
    const int status = run_loop();
    std::exit(status);
}

void App::on_ready() {
    if (ready_) {
        return;
    }
    ready_ = true;
    for (const auto& window : handle_.config().windows) {
        if (!window.options.create) {
            continue;
        }
        AppCore& core = *core_;
        if (auto created = core.platform->create_window(window, handle_); !created) {
            fatal_exit(fmt::format("Failed to setup app: {}", created.error()));
        }
        core.trace.line("window-created", window.options.label);
    }
    handle_.trace().line("setup-hook");
    if (setup_) {
        if (auto done = setup_(handle_); !done) {
            fatal_exit(fmt::format("Failed to setup app: {}", done.error()));
        }
    }
}

void App::on_open_urls(const std::vector<std::string>& urls) {
    on_ready();
    for (const auto& plugin : handle_.plugins()) {
        if (plugin.on_open_urls) {
            plugin.on_open_urls(handle_, urls);
        }
    }
}

}  // namespace fw
