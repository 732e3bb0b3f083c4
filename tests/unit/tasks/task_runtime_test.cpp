#include "framework/core/tasks/task_runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "tests/support/queue_dispatcher.hpp"

namespace fw {
namespace {

using testing::QueueDispatcher;

TEST(TaskRuntime, WorkRunsOffTheMainThreadAndItsResultComesBackOnIt) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    TaskRuntime tasks(2, dispatcher);
    const auto main_thread = std::this_thread::get_id();
    std::thread::id work_thread;
    std::thread::id done_thread;
    int result = 0;
    tasks.spawn(
        [&] {
            work_thread = std::this_thread::get_id();
            return 42;
        },
        [&](int value) {
            done_thread = std::this_thread::get_id();
            result = value;
        });
    ASSERT_TRUE(dispatcher->run_until([&] { return result != 0; }));
    EXPECT_EQ(result, 42);
    EXPECT_NE(work_thread, main_thread);
    EXPECT_EQ(done_thread, main_thread);
}

TEST(TaskRuntime, MoveOnlyResultsAndManyJobsAllArrive) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    TaskRuntime tasks(3, dispatcher);
    constexpr int jobs = 200;
    int arrived = 0;
    long long sum = 0;
    for (int i = 1; i <= jobs; ++i) {
        tasks.spawn([i] { return std::make_unique<int>(i); },
                    [&](std::unique_ptr<int> value) {
                        sum += *value;
                        ++arrived;
                    });
    }
    ASSERT_TRUE(dispatcher->run_until([&] { return arrived == jobs; }));
    EXPECT_EQ(sum, static_cast<long long>(jobs) * (jobs + 1) / 2);
}

TEST(TaskRuntime, ABlockedJobDoesNotHoldUpTheNext) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    TaskRuntime tasks(2, dispatcher);
    std::mutex gate_mutex;
    std::condition_variable gate;
    bool open = false;
    bool first_done = false;
    bool second_done = false;
    tasks.spawn(
        [&] {
            std::unique_lock lock(gate_mutex);
            gate.wait(lock, [&] { return open; });
        },
        [&] { first_done = true; });
    tasks.spawn([] {}, [&] { second_done = true; });
    ASSERT_TRUE(dispatcher->run_until([&] { return second_done; }));
    EXPECT_FALSE(first_done);
    {
        const std::scoped_lock lock(gate_mutex);
        open = true;
    }
    gate.notify_all();
    ASSERT_TRUE(dispatcher->run_until([&] { return first_done; }));
}

TEST(TaskRuntime, SerialJobsNeverOverlapAndKeepTheirOrderWhileOtherWorkGoesOn) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    TaskRuntime tasks(4, dispatcher);
    constexpr int count = 200;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::vector<int> ran;  // written by the serial jobs only, one at a time
    std::vector<int> answered;
    // The first serial job waits for a gate: everything serial queues behind it, other work does not.
    std::mutex gate_mutex;
    std::condition_variable gate;
    bool open = false;
    bool other_done = false;
    for (int i = 0; i < count; ++i) {
        tasks.spawn_serial(
            [&, i] {
                if (running.fetch_add(1) != 0) {
                    overlapped = true;
                }
                if (i == 0) {
                    std::unique_lock lock(gate_mutex);
                    gate.wait(lock, [&] { return open; });
                }
                ran.push_back(i);
                running.fetch_sub(1);
                return i;
            },
            [&](int n) { answered.push_back(n); });
    }
    tasks.spawn([] {}, [&] { other_done = true; });
    ASSERT_TRUE(dispatcher->run_until([&] { return other_done; }));
    EXPECT_TRUE(answered.empty());
    {
        const std::scoped_lock lock(gate_mutex);
        open = true;
    }
    gate.notify_all();
    ASSERT_TRUE(dispatcher->run_until([&] { return answered.size() == count; }));
    EXPECT_FALSE(overlapped);
    std::vector<int> in_order(count);
    std::iota(in_order.begin(), in_order.end(), 0);
    EXPECT_EQ(ran, in_order);
    EXPECT_EQ(answered, in_order);

    // The lane starts again after it ran dry.
    bool later = false;
    tasks.spawn_serial([] { return 1; }, [&](int) { later = true; });
    ASSERT_TRUE(dispatcher->run_until([&] { return later; }));
}

TEST(TaskRuntime, DestructionWaitsForRunningWork) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    std::atomic<bool> finished = false;
    std::atomic<bool> started = false;
    {
        TaskRuntime tasks(1, dispatcher);
        tasks.spawn(Job([&] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        }));
        while (!started) {
            std::this_thread::yield();
        }
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace fw
