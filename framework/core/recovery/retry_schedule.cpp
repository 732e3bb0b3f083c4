#include "framework/core/recovery/retry_schedule.hpp"

#include <algorithm>

namespace fw {

std::chrono::milliseconds RetrySchedule::next() noexcept {
    auto delay = limits_.first;
    // Doubling stops at the ceiling, so the count can grow without the delay overflowing.
    for (unsigned i = 0; i < attempts_ && delay < limits_.ceiling; ++i) {
        delay *= 2;
    }
    ++attempts_;
    return std::min(delay, limits_.ceiling);
}

}  // namespace fw
