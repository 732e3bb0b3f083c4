#pragma once
// A notifier that keeps every notification it is asked to show, with the thread that asked, so a test can
// wait for them (a fake platform's "main thread" may be a worker) and take them.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/capabilities/notifier.hpp"

namespace fw::testing {

class FakeNotifier final : public Notifier {
  public:
    void show(DesktopNotification notification) override {
        const std::scoped_lock lock(mutex_);
        shown_.push_back(std::move(notification));
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    // Waits until `count` notifications have arrived (or `patience` passed) and hands over what has, in the
    // order shown; the fake keeps none of them (their click handlers may hold the application).
    std::vector<DesktopNotification> wait_for(std::size_t count,
                                              std::chrono::milliseconds patience = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, patience, [&] { return shown_.size() >= count; });
        return std::exchange(shown_, {});
    }
    std::vector<std::thread::id> threads() {
        const std::scoped_lock lock(mutex_);
        return threads_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<DesktopNotification> shown_;
    std::vector<std::thread::id> threads_;
};

}  // namespace fw::testing
