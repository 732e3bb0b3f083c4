#pragma once
// The seam between the portable framework and the native backend (framework/linux on Linux). The
// backend library defines make_platform(); nothing else in core knows which backend is linked.

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/app/services.hpp"
#include "framework/core/config/app_config.hpp"
#include "framework/core/paths/path_resolver.hpp"
#include "framework/core/tasks/main_dispatcher.hpp"

namespace fw {

class AppHandle;
class Webview;
class Window;

struct RunCallbacks {
    // Once, when the application is ready: configured windows are created from here.
    std::function<void()> on_ready;
    // Each time the system asks the application to open URLs (the first launch included).
    std::function<void(std::vector<std::string>)> on_open_urls;
    // Once, when the event loop has ended (the last window closed, or the application quit), while the windows
    // can still say how they were left.
    std::function<void()> on_quit;
};

class Platform {
  public:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    virtual ~Platform() = default;

    [[nodiscard]] virtual PathRules path_rules() const noexcept = 0;
    [[nodiscard]] virtual std::shared_ptr<const PathSource> path_source() = 0;
    [[nodiscard]] virtual std::shared_ptr<MainDispatcher> main_dispatcher() = 0;

    // Registers every native capability as a managed service, once, before any plugin initialises: each
    // interface in framework/core/capabilities/ (the folder chooser, the URL opener, the notifier, the file
    // revealer, the webview's downloads), each main-thread and asynchronous. Every platform provides all of
    // them (the unit tests' fake platform its fakes), so callers reach one with AppHandle::state<Interface>()
    // and nothing registers one elsewhere.
    virtual void provide_capabilities(ServiceRegistry& services) = 0;

    // Creates the native window and its webview from the configuration (main thread).
    [[nodiscard]] virtual std::expected<void, std::string> create_window(const WindowConfig& config,
                                                                         const AppHandle& app) = 0;
    [[nodiscard]] virtual Window* window(std::string_view label) = 0;
    [[nodiscard]] virtual Webview* webview(std::string_view label) = 0;

    // Runs the native event loop until the application quits; returns the process exit status.
    [[nodiscard]] virtual int run(RunCallbacks callbacks) = 0;
    // Asks the event loop to end.
    virtual void quit() = 0;
};

// Defined by the linked backend. An error when the native runtime cannot be created.
[[nodiscard]] std::expected<std::unique_ptr<Platform>, std::string> make_platform(const AppConfig& config);

}  // namespace fw
