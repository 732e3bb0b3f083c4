#include "framework/core/recovery/crash_policy.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace fw {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = CrashPolicy::Clock;

const Clock::time_point start{};

TEST(CrashPolicy, ReloadsAtOnceThenAfterAGrowingDelayThenStops) {
    CrashPolicy policy;
    const std::vector<CrashDecision> expected{ReloadAfter{milliseconds(0)}, ReloadAfter{seconds(1)},
                                              ReloadAfter{seconds(2)}, StopReloading{}, StopReloading{}};
    std::vector<CrashDecision> got;
    for (int i = 0; i < 5; ++i) {
        got.push_back(policy.on_crash(start + seconds(5 * i)));
    }
    EXPECT_EQ(got, expected);
}

TEST(CrashPolicy, EndsOutsideTheSpanAreForgotten) {
    CrashPolicy policy({.span = seconds(60), .reloads = 2, .second_delay = seconds(1)});
    EXPECT_EQ(policy.on_crash(start), CrashDecision(ReloadAfter{milliseconds(0)}));
    EXPECT_EQ(policy.on_crash(start + seconds(10)), CrashDecision(ReloadAfter{seconds(1)}));
    EXPECT_EQ(policy.on_crash(start + seconds(20)), CrashDecision(StopReloading{}));
    // Long after: a fresh start.
    EXPECT_EQ(policy.on_crash(start + seconds(200)), CrashDecision(ReloadAfter{milliseconds(0)}));
    // One end still within the span of the one before counts as the second.
    EXPECT_EQ(policy.on_crash(start + seconds(250)), CrashDecision(ReloadAfter{seconds(1)}));
    EXPECT_EQ(policy.recent(), 2U);
}

TEST(CrashPolicy, AProcessThatKeepsEndingNeverLoops) {
    // Ends every second for an hour: after the allowed reloads, never another automatic one.
    CrashPolicy policy;
    int reloads = 0;
    for (int i = 0; i < 3600; ++i) {
        if (std::holds_alternative<ReloadAfter>(policy.on_crash(start + seconds(i)))) {
            ++reloads;
        }
    }
    EXPECT_EQ(reloads, 3);
    EXPECT_LE(policy.recent(), 4U);
}

}  // namespace
}  // namespace fw
