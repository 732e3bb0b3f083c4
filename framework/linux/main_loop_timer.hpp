#pragma once
// A one-shot timer on the GLib main loop that belongs to its owner: starting it again replaces the pending
// shot, and destroying it cancels it, so a callback never outlives what it calls.

#include <glib.h>

#include <chrono>
#include <functional>
#include <utility>

namespace fw::gtk {

class MainLoopTimer {
  public:
    MainLoopTimer() = default;
    MainLoopTimer(const MainLoopTimer&) = delete;
    MainLoopTimer& operator=(const MainLoopTimer&) = delete;
    ~MainLoopTimer() { cancel(); }

    void start(std::chrono::milliseconds delay, std::function<void()> shot) {
        cancel();
        shot_ = std::move(shot);
        source_ = g_timeout_add(static_cast<guint>(delay.count()), &MainLoopTimer::fire, this);
    }
    void cancel() noexcept {
        if (source_ != 0) {
            g_source_remove(source_);
            source_ = 0;
        }
    }
    [[nodiscard]] bool pending() const noexcept { return source_ != 0; }

  private:
    static gboolean fire(gpointer self) noexcept {
        auto* timer = static_cast<MainLoopTimer*>(self);
        timer->source_ = 0;
        // The shot may start the timer again, so it runs from a copy.
        auto shot = std::move(timer->shot_);
        shot();
        return G_SOURCE_REMOVE;
    }

    guint source_ = 0;
    std::function<void()> shot_;
};

}  // namespace fw::gtk
