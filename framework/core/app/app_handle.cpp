#include "framework/core/app/app_handle.hpp"

#include <algorithm>
#include <thread>

#include "framework/core/app/app_core.hpp"
#include "framework/js/page_api.hpp"

namespace fw {
namespace {

std::size_t task_workers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores, 2, 4);
}

// Bodies up to this size are read on the main thread when their call is granted (well under a millisecond);
// larger ones on the body-reading worker, so no call's body can hold the main thread.
constexpr std::size_t main_thread_body_limit = 64 * 1024;

// Reads a granted call's body, then hands it to the router on the main thread while the application lives.
class WorkerBodyReader final : public ipc::BodyReader {
  public:
    explicit WorkerBodyReader(const std::shared_ptr<AppCore>& core) noexcept : core_(core) {}

    void read(std::unique_ptr<ipc::BodySource> source, ipc::BodyDone done) const override {
        if (source->size() <= main_thread_body_limit) {
            auto body = ipc::read_body(*source);
            done(body);
            return;
        }
        const auto core = core_.lock();
        if (!core) {
            return;  // shutting down: the dropped call rejects
        }
        core->body_reading.spawn([source = std::move(source)] { return ipc::read_body(*source); },
                                 [weak = core_, done = std::move(done)](ipc::DecodedBody body) mutable {
                                     const auto alive = weak.lock();
                                     if (!alive) {
                                         return;
                                     }
                                     done(body);
                                     // A large value can take as long to free as to read: not here.
                                     alive->body_reading.spawn([left = std::move(body)]() mutable {
                                         [[maybe_unused]] const auto freed = std::move(left);
                                     });
                                 });
    }

  private:
    std::weak_ptr<AppCore> core_;
};

}  // namespace

AppCore::AppCore(AppContext context_in, std::unique_ptr<Platform> platform_in, Trace trace_in)
    : context(std::move(context_in)),
      trace(trace_in),
      platform(std::move(platform_in)),
      paths(platform->path_rules(), platform->path_source(), context.config.identifier),
      tasks(task_workers(), platform->main_dispatcher()),
      body_reading(1, platform->main_dispatcher()) {}

const AppContext& AppHandle::context() const noexcept {
    return core_->context;
}
ServiceRegistry& AppHandle::services() const noexcept {
    return core_->services;
}
EventBus& AppHandle::events() const noexcept {
    return core_->events;
}
TaskRuntime& AppHandle::tasks() const noexcept {
    return core_->tasks;
}
const PathResolver& AppHandle::path() const noexcept {
    return core_->paths;
}
const Trace& AppHandle::trace() const noexcept {
    return core_->trace;
}
const std::vector<Plugin>& AppHandle::plugins() const noexcept {
    return core_->plugins;
}
const CommandHandler& AppHandle::command_handler() const noexcept {
    return core_->command_handler;
}

std::vector<std::string_view> AppHandle::page_scripts() const {
    std::vector<std::string_view> scripts;
    if (config().page_api) {
        scripts.push_back(page_api_script());
    }
    for (const auto& plugin : core_->plugins) {
        if (!plugin.page_script.empty()) {
            scripts.emplace_back(plugin.page_script);
        }
    }
    return scripts;
}

void AppHandle::receive(ipc::IncomingCall call) const {
    if (!core_->router) {
        call.responder.reject("page bridge unavailable");
        return;
    }
    core_->router->receive(std::move(call), WorkerBodyReader(core_));
}

bool AppHandle::allow_navigation(const Webview& webview, const Url& url) const {
    return std::ranges::all_of(core_->plugins, [&](const Plugin& plugin) {
        return !plugin.on_navigation || plugin.on_navigation(webview, url);
    });
}

void AppHandle::request_new_window(const Webview& webview, const Url& url, bool user_gesture) const {
    for (const auto& plugin : core_->plugins) {
        if (plugin.on_new_window) {
            plugin.on_new_window(webview, url, user_gesture);
        }
    }
}

Window* AppHandle::window(std::string_view label) const {
    return core_->platform->window(label);
}
Webview* AppHandle::webview(std::string_view label) const {
    return core_->platform->webview(label);
}
void AppHandle::exit() const {
    core_->platform->quit();
}

}  // namespace fw
