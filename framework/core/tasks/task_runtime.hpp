#pragma once
// A small pool of worker threads for work that must not block the main loop: work that grows with a call
// (writing a saved file), storing a chosen folder. (The capabilities, the folder dialog and the notifier
// among them, are asynchronous on the main loop and need no worker.) Results come back on the main thread
// through the MainDispatcher. Workers start on first use so an application that never spawns pays nothing.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/tasks/main_dispatcher.hpp"

namespace fw {

class TaskRuntime {
  public:
    TaskRuntime(std::size_t workers, std::shared_ptr<MainDispatcher> dispatcher);
    TaskRuntime(const TaskRuntime&) = delete;
    TaskRuntime& operator=(const TaskRuntime&) = delete;
    // Lets running jobs finish, drops queued ones, joins the workers.
    ~TaskRuntime();

    // Runs `job` on a worker.
    void spawn(Job job);

    // Runs `work` on a worker, then `done(result)` on the main thread.
    template <class Work, class Done>
    void spawn(Work work, Done done) {
        spawn(then_on_main(std::move(work), std::move(done)));
    }

    // Runs `job` on a worker once every job spawned serially before it has ended: the serial jobs never
    // overlap and run in the order they were spawned (work whose effects depend on the order of the calls,
    // such as finding a free name and writing to it). Other work does not wait for them.
    void spawn_serial(Job job);

    // Serially runs `work` on a worker, then `done(result)` on the main thread.
    template <class Work, class Done>
    void spawn_serial(Work work, Done done) {
        spawn_serial(then_on_main(std::move(work), std::move(done)));
    }

    // Runs `job` on the main thread.
    void run_on_main(Job job) { dispatcher_->dispatch(std::move(job)); }

  private:
    template <class Work, class Done>
    Job then_on_main(Work work, Done done) {
        return [work = std::move(work), done = std::move(done), dispatcher = dispatcher_]() mutable {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                work();
                dispatcher->dispatch([done = std::move(done)]() mutable { done(); });
            } else {
                dispatcher->dispatch(
                    [done = std::move(done), result = work()]() mutable { done(std::move(result)); });
            }
        };
    }

    void worker_loop();
    // Runs the serial jobs one after the other until none is left; one worker at a time does this.
    void run_serial_jobs();

    std::size_t worker_count_;
    std::shared_ptr<MainDispatcher> dispatcher_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::deque<Job> serial_queue_;
    bool serial_running_ = false;  // a worker is taking the serial jobs
    std::size_t idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace fw
