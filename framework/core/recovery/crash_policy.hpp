#pragma once
// What to do after a page's web process ended (crashed, ran out of memory, was killed, or was ended because
// it stopped responding): the first end is reloaded at once, the next ones after a growing delay, and one end
// too many within a short span stops the reloading, so a page that always takes its process down ends on the
// offline page with its retry button instead of in a reload loop.

#include <chrono>
#include <deque>
#include <variant>

namespace fw {

struct ReloadAfter {
    std::chrono::milliseconds delay;
    friend bool operator==(const ReloadAfter&, const ReloadAfter&) = default;
};
struct StopReloading {
    friend bool operator==(const StopReloading&, const StopReloading&) = default;
};
using CrashDecision = std::variant<ReloadAfter, StopReloading>;

class CrashPolicy {
  public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        std::chrono::milliseconds span{std::chrono::minutes(2)};  // ends further apart are forgotten
        unsigned reloads = 3;                                     // automatic reloads within one span
        std::chrono::milliseconds second_delay{std::chrono::seconds(1)};
    };

    CrashPolicy() = default;
    explicit CrashPolicy(Limits limits) : limits_(limits) {}

    // Counts one end at `now` and decides: the n-th end within the span is reloaded after 0 (n = 1), then
    // second_delay doubled for each further end, until more than `reloads` ends.
    [[nodiscard]] CrashDecision on_crash(Clock::time_point now);
    [[nodiscard]] std::size_t recent() const noexcept { return ends_.size(); }

  private:
    Limits limits_;
    std::deque<Clock::time_point> ends_;
};

}  // namespace fw
