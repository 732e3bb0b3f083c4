#pragma once
// The delays between automatic attempts to reach a page that could not be loaded: the first one soon, each
// next one twice as long, up to a ceiling. A short outage heals within seconds; a long one costs next to
// nothing while it lasts.

#include <chrono>

namespace fw {

class RetrySchedule {
  public:
    struct Limits {
        std::chrono::milliseconds first{std::chrono::seconds(2)};
        std::chrono::milliseconds ceiling{std::chrono::seconds(60)};
    };

    RetrySchedule() noexcept = default;
    explicit RetrySchedule(Limits limits) noexcept : limits_(limits) {}

    // The delay before the next attempt; each call counts one attempt, so the following delay is longer.
    [[nodiscard]] std::chrono::milliseconds next() noexcept;
    // After a success: the next outage starts again from the first delay.
    void reset() noexcept { attempts_ = 0; }
    [[nodiscard]] unsigned attempts() const noexcept { return attempts_; }

  private:
    Limits limits_;
    unsigned attempts_ = 0;
};

}  // namespace fw
