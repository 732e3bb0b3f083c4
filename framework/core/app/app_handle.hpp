#pragma once
// The cloneable handle to the running application. Copies share one application; handlers that
// outlive a call keep their own copy. Services, events, tasks and paths may be used from any thread;
// windows and webviews only on the main thread.

#include <memory>
#include <string_view>
#include <vector>

#include "framework/core/app/context.hpp"
#include "framework/core/app/events.hpp"
#include "framework/core/app/plugin.hpp"
#include "framework/core/app/services.hpp"
#include "framework/core/app/trace.hpp"
#include "framework/core/ipc/page_call.hpp"
#include "framework/core/paths/path_resolver.hpp"
#include "framework/core/tasks/task_runtime.hpp"

namespace fw {

class Platform;
class Window;
class Webview;
struct AppCore;
namespace testing {
struct AppInternals;
}

class AppHandle {
  public:
    explicit AppHandle(std::shared_ptr<AppCore> core) noexcept : core_(std::move(core)) {}

    [[nodiscard]] const AppContext& context() const noexcept;
    [[nodiscard]] const AppConfig& config() const noexcept { return context().config; }

    template <class T>
    bool manage(std::shared_ptr<T> service) const {
        return services().manage(std::move(service));
    }
    // The service of type T; ends the process if none was registered.
    template <class T>
    [[nodiscard]] T& state() const {
        return services().get<T>();
    }

    [[nodiscard]] EventBus& events() const noexcept;
    [[nodiscard]] EventId listen(std::string name, EventHandler handler) const {
        return events().listen(std::move(name), std::move(handler));
    }
    void emit(std::string_view name, const Json& payload) const { events().emit(name, payload); }

    [[nodiscard]] TaskRuntime& tasks() const noexcept;
    [[nodiscard]] const PathResolver& path() const noexcept;
    [[nodiscard]] const Trace& trace() const noexcept;

    // Framework plugins first, then the application's, in registration order.
    [[nodiscard]] const std::vector<Plugin>& plugins() const noexcept;
    // Scripts for document start in every frame: the page API (when configured), then each plugin's.
    [[nodiscard]] std::vector<std::string_view> page_scripts() const;
    // True only when every plugin's navigation hook lets the navigation proceed.
    [[nodiscard]] bool allow_navigation(const Webview& webview, const Url& url) const;
    // A new-window request that the navigation hooks let through: each plugin's new-window hook hears it.
    void request_new_window(const Webview& webview, const Url& url, bool user_gesture) const;
    // Hands one page call, as the bridge endpoint delivers it, to the call pipeline (main thread): judged,
    // looked up, its body read only when both let it through, run where its command is declared to run,
    // settled exactly once.
    void receive(PageCall call) const;

    [[nodiscard]] Window* window(std::string_view label) const;
    [[nodiscard]] Webview* webview(std::string_view label) const;
    // Ends the event loop; the process then exits with status 0.
    void exit() const;

  private:
    friend struct testing::AppInternals;  // tests/support/app_internals.hpp
    [[nodiscard]] ServiceRegistry& services() const noexcept;
    std::shared_ptr<AppCore> core_;
};

}  // namespace fw
