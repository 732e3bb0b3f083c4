#pragma once
// Tells when the engine's network process ends. WebKitGTK says nothing of it through its API: the web process
// fails the loads it had in flight with the engine's internal error, and then reaches nothing any more (its
// page's requests and navigations wait forever) although the engine starts a new network process. The watch
// finds that process among this process's children (the engine names it "WebKitNetworkProcess") and waits for
// its end on a pidfd in the main loop, which neither reaps it nor keeps it.

#include <glib.h>
#include <sys/types.h>

#include <functional>

#include "framework/core/files/unique_fd.hpp"

namespace fw::gtk {

class NetworkProcessWatch {
  public:
    // `ended` runs on the main thread once the watched process has ended.
    explicit NetworkProcessWatch(std::function<void()> ended) : ended_(std::move(ended)) {}
    ~NetworkProcessWatch();
    NetworkProcessWatch(const NetworkProcessWatch&) = delete;
    NetworkProcessWatch& operator=(const NetworkProcessWatch&) = delete;

    // Watches the engine's network process of the moment, unless one is watched already; nothing when there
    // is none yet.
    void arm();

  private:
    static gboolean on_ended(gint fd, GIOCondition condition, gpointer self) noexcept;
    void disarm() noexcept;

    std::function<void()> ended_;
    files::UniqueFd pidfd_;
    guint source_ = 0;
};

}  // namespace fw::gtk
