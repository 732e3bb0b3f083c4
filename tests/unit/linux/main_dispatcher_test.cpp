/*
 * Queued functions and task results reach the test's thread through the GLib main context and run
 * as that thread turns it. One test passes a value from a pool thread to its completion handler,
 * the other queues functions from the same thread that later runs them. Both poll with
 * iterate_until before they look at the outcome.
 */
#include "framework/linux/main_dispatcher.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "framework/core/tasks/task_runtime.hpp"
#include "tests/support/iterate_main_context.hpp"

namespace fw::gtk {
namespace {

using testing::iterate_until;

TEST(GLibMainDispatcher, TaskResultsArriveOnTheThreadThatRunsTheMainLoop) {
    auto dispatcher = std::make_shared<GLibMainDispatcher>();
    TaskRuntime tasks(2, dispatcher);
    std::thread::id worker;
    std::thread::id delivered;
    std::string result;
    tasks.spawn(
        [&] {
            worker = std::this_thread::get_id();
            return std::string("done");
        },
        [&](std::string value) {
            delivered = std::this_thread::get_id();
            result = std::move(value);
        });
    // The completion handler runs inside these turns, so result is written and polled on one
    // thread and needs no lock.
    ASSERT_TRUE(iterate_until([&] { return !result.empty(); }));
    EXPECT_EQ(result, "done");
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(delivered, std::this_thread::get_id());
}

TEST(GLibMainDispatcher, DispatchFromTheMainThreadRunsLaterInOrder) {
    GLibMainDispatcher dispatcher;
    std::vector<int> order;
    dispatcher.dispatch([&] { order.push_back(1); });
    dispatcher.dispatch([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());  // never inline
    ASSERT_TRUE(iterate_until([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace fw::gtk
