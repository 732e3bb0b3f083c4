#include "framework/core/recovery/crash_policy.hpp"

#include <algorithm>

namespace fw {

CrashDecision CrashPolicy::on_crash(Clock::time_point now) {
    while (!ends_.empty() && now - ends_.front() > limits_.span) {
        ends_.pop_front();
    }
    // Only the ends that can still count are kept: at most one more than the reloads allowed.
    if (ends_.size() > limits_.reloads) {
        ends_.pop_front();
    }
    ends_.push_back(now);
    const std::size_t count = ends_.size();
    if (count > limits_.reloads) {
        return StopReloading{};
    }
    if (count == 1) {
        return ReloadAfter{std::chrono::milliseconds(0)};
    }
    // The shift is bounded so a generous limit cannot overflow it.
    return ReloadAfter{limits_.second_delay * (1U << std::min<std::size_t>(count - 2, 16))};
}

}  // namespace fw
