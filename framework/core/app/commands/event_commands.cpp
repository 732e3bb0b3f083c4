#include <fmt/format.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/commands/core_commands.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/ipc/args.hpp"

namespace fw {
namespace {

// A page's subscription: which webview's top-level page gets the event, and under which handler number.
struct PageListener {
    std::string webview_label;
    std::string event;
    std::uint32_t handler = 0;
};

// The listeners pages registered, by event id (a managed service of the event plugin). Only these ids may be
// removed by a page: the application's own listeners are out of its reach. Emits may come from any thread,
// hence the lock.
class PageListeners : public std::enable_shared_from_this<PageListeners> {
  public:
    void add(EventId id, PageListener listener) {
        const std::lock_guard lock(mutex_);
        listeners_.emplace(id, std::move(listener));
    }
    // True when `id` was a listener of that webview's page (and is now gone).
    bool remove(EventId id, std::string_view webview_label) {
        const std::lock_guard lock(mutex_);
        const auto found = listeners_.find(id);
        if (found == listeners_.end() || found->second.webview_label != webview_label) {
            return false;
        }
        listeners_.erase(found);
        return true;
    }
    void forget(EventId id) {
        const std::lock_guard lock(mutex_);
        listeners_.erase(id);
    }
    [[nodiscard]] std::vector<std::pair<EventId, PageListener>> of(std::string_view webview_label,
                                                                   std::string_view event) {
        const std::lock_guard lock(mutex_);
        std::vector<std::pair<EventId, PageListener>> out;
        for (const auto& [id, listener] : listeners_) {
            if (listener.webview_label == webview_label && listener.event == event) {
                out.emplace_back(id, listener);
            }
        }
        return out;
    }

  private:
    std::mutex mutex_;
    std::map<EventId, PageListener> listeners_;
};

// Event names are plain identifiers with the separators URL-like names use ("deep-link://new-url").
[[nodiscard]] bool valid_event_name(std::string_view name) noexcept {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && c != '-' && c != '/' && c != ':' && c != '_') {
            return false;
        }
    }
    return true;
}

[[nodiscard]] std::expected<std::string, std::string> event_name(const ipc::Args& args) {
    auto name = args.get<std::string>("event");
    if (!name) {
        return std::unexpected(std::move(name.error()));
    }
    if (!valid_event_name(*name)) {
        return std::unexpected(ipc::invalid_args_text(
            "event", args.command(),
            "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."));
    }
    return std::move(*name);
}

[[nodiscard]] std::string event_message(std::string_view event, EventId id, const Json& payload) {
    const Json message{{"event", event}, {"id", id}, {"payload", payload}};
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Hands the event to the page on the main thread. A webview that is gone drops its listener.
void deliver(const AppHandle& app, const std::shared_ptr<PageListeners>& listeners, EventId id,
             const PageListener& listener, std::string message) {
    app.tasks().run_on_main([app, listeners, id, listener, message = std::move(message)] {
        Webview* webview = app.webview(listener.webview_label);
        if (webview == nullptr) {
            listeners->forget(id);
            app.events().unlisten(id);
            return;
        }
        webview->deliver_event(listener.handler, message);
    });
}

CommandAnswer listen(const AppHandle& app, CommandCall& call) {
    const ipc::Args& args = call.args();
    const auto listeners = app.state<PageListeners>().shared_from_this();
    auto name = event_name(args);
    if (!name) {
        return std::unexpected(std::move(name.error()));
    }
    auto handler = args.get<std::uint32_t>("handler");
    if (!handler) {
        return std::unexpected(std::move(handler.error()));
    }
    // Events are handed to a webview's top-level page only, so a frame inside it cannot subscribe.
    if (!call.caller().is_main_frame) {
        return std::unexpected(std::string("event listeners are available to the top-level page only"));
    }
    PageListener listener{.webview_label = call.caller().webview_label, .event = *name, .handler = *handler};
    const std::weak_ptr<PageListeners> weak = listeners;
    const EventId id = app.listen(*name, [app, weak, listener](const Event& event) {
        if (auto strong = weak.lock()) {
            deliver(app, strong, event.id, listener, event_message(event.name, event.id, event.payload));
        }
    });
    listeners->add(id, std::move(listener));
    return Json(id);
}

CommandAnswer unlisten(const AppHandle& app, CommandCall& call) {
    const ipc::Args& args = call.args();
    auto name = event_name(args);
    if (!name) {
        return std::unexpected(std::move(name.error()));
    }
    auto id = args.get<EventId>("eventId");
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    // Another page's or the application's own listener is left alone; removing nothing is not an error.
    if (app.state<PageListeners>().remove(*id, call.caller().webview_label)) {
        app.events().unlisten(*id);
    }
    return Json(nullptr);
}

struct Emission {
    std::string event;
    Json payload;  // null when the page sent none
};

[[nodiscard]] std::expected<Emission, std::string> emission(const ipc::Args& args) {
    auto name = event_name(args);
    if (!name) {
        return std::unexpected(std::move(name.error()));
    }
    auto payload = args.get_optional<Json>("payload");
    if (!payload) {
        return std::unexpected(std::move(payload.error()));
    }
    return Emission{.event = std::move(*name), .payload = payload->value_or(Json(nullptr))};
}

CommandAnswer emit(const AppHandle& app, CommandCall& call) {
    auto emitted = emission(call.args());
    if (!emitted) {
        return std::unexpected(std::move(emitted.error()));
    }
    app.emit(emitted->event, emitted->payload);
    return Json(nullptr);
}

// The label an emit_to target names: a label text, or an object with a `label` text.
[[nodiscard]] std::expected<std::string, std::string> target_label(const ipc::Args& args) {
    auto target = args.get<Json>("target");
    if (!target) {
        return std::unexpected(std::move(target.error()));
    }
    if (target->is_string()) {
        return target->get<std::string>();
    }
    if (target->is_object() && target->contains("label") && (*target)["label"].is_string()) {
        return (*target)["label"].get<std::string>();
    }
    return std::unexpected(ipc::invalid_args_text("target", args.command(),
                                                  "expected a label text or an object with a `label` text"));
}

// Reaches the page listeners of the target webview only; the application's own listeners are not targets.
CommandAnswer emit_to(const AppHandle& app, CommandCall& call) {
    const ipc::Args& args = call.args();
    const auto listeners = app.state<PageListeners>().shared_from_this();
    auto label = target_label(args);
    if (!label) {
        return std::unexpected(std::move(label.error()));
    }
    auto emitted = emission(args);
    if (!emitted) {
        return std::unexpected(std::move(emitted.error()));
    }
    for (const auto& [id, listener] : listeners->of(*label, emitted->event)) {
        deliver(app, listeners, id, listener, event_message(emitted->event, id, emitted->payload));
    }
    return Json(nullptr);
}

constexpr Command event_command_table[] = {
    {"listen", RunsOn::main, listen},
    {"unlisten", RunsOn::main, unlisten},
    {"emit", RunsOn::main, emit},
    {"emit_to", RunsOn::main, emit_to},
};

}  // namespace

std::expected<void, std::string> manage_page_listeners(AppHandle& app) {
    app.manage(std::make_shared<PageListeners>());
    return {};
}

CommandTable event_commands() noexcept {
    return event_command_table;
}

}  // namespace fw
