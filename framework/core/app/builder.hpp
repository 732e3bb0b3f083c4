#pragma once
// Assembles an application: plugins in registration order, the table of the application's own commands,
// one setup hook. build() adds the framework's own plugins in front, initialises every
// plugin in order and returns the App; App::run() hands the main thread to the event loop.

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/context.hpp"
#include "framework/core/app/platform.hpp"
#include "framework/core/app/plugin.hpp"

namespace fw {

// Runs once when the application is ready, after the configured windows exist.
using SetupHook = std::function<std::expected<void, std::string>(AppHandle&)>;

class App {
  public:
    [[nodiscard]] const AppHandle& handle() const noexcept { return handle_; }

    // Runs the event loop to its end and returns the exit status. Configured windows are created and
    // the setup hook runs once the loop reports ready; a failure there is fatal ("Failed to setup app").
    [[nodiscard]] int run_loop();
    // run_loop(), then ends the process with its status.
    [[noreturn]] void run();

  private:
    friend class Builder;
    App(std::shared_ptr<AppCore> core, SetupHook setup)
        : core_(core), handle_(std::move(core)), setup_(std::move(setup)) {}
    void on_ready();
    void on_open_urls(const std::vector<std::string>& urls);
    void on_quit();

    std::shared_ptr<AppCore> core_;
    AppHandle handle_;
    SetupHook setup_;
    bool ready_ = false;
    // The window whose state is kept between runs: the first one created at start-up.
    std::string remembered_label_;
};

class Builder {
  public:
    Builder& plugin(Plugin plugin);
    // The application's own commands, called by bare name.
    Builder& commands(CommandTable table);
    Builder& setup(SetupHook hook);

    // Adds the framework's plugins, initialises all in order. The backend comes from make_platform()
    // in a program, from a fake in tests.
    [[nodiscard]] std::expected<App, std::string> build(AppContext context,
                                                        std::unique_ptr<Platform> platform);

  private:
    std::vector<Plugin> plugins_;
    CommandTable commands_;
    SetupHook setup_;
};

}  // namespace fw
