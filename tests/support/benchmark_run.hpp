#pragma once

#include <benchmark/benchmark.h>

namespace brivant_test {

// Whether a benchmark run ended in an error (or was skipped). Google Benchmark 1.8 (Debian 13) replaced the run's
// error_occurred flag with a skipped state; 1.7 (Debian 12) has only the flag.
template <typename Run>
[[nodiscard]] bool run_failed(const Run& run) noexcept {
    if constexpr (requires { run.skipped; }) {
        return static_cast<unsigned>(run.skipped) != 0U;
    } else {
        return run.error_occurred;
    }
}

}  // namespace brivant_test
