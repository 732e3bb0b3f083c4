#pragma once
// Application-wide events: named notifications with a JSON payload. Listeners are called on the
// emitting thread, in the order they subscribed; a listener may unlisten (itself or others) while
// being called. Thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

using EventId = std::uint64_t;

struct Event {
    EventId id;  // the id of the listener being called
    std::string_view name;
    const nlohmann::json& payload;
};

using EventHandler = std::function<void(const Event&)>;

class EventBus {
  public:
    [[nodiscard]] EventId listen(std::string name, EventHandler handler);
    void unlisten(EventId id);
    void emit(std::string_view name, const nlohmann::json& payload);
    void clear();

  private:
    struct Listener {
        EventId id;
        std::string name;
        std::shared_ptr<EventHandler> handler;
    };

    std::mutex mutex_;
    EventId next_id_ = 1;
    std::vector<Listener> listeners_;
};

}  // namespace fw
