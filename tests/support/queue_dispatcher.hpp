#pragma once
// A main thread the test drives: dispatch() queues, the test thread runs the jobs.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "framework/core/tasks/main_dispatcher.hpp"

namespace fw::testing {

class QueueDispatcher final : public MainDispatcher {
  public:
    void dispatch(Job job) override {
        {
            const std::scoped_lock lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_all();
    }
    // Runs queued jobs on the calling thread until `done` holds (or a generous deadline passes).
    template <class Pred>
    bool run_until(Pred done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                if (!ready_.wait_until(lock, deadline, [&] { return !jobs_.empty(); })) {
                    return false;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
        return true;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
};

}  // namespace fw::testing
