#pragma once
// What tests and fuzzers reach behind an AppHandle: the call pipeline past its judge.

#include "framework/core/app/app_core.hpp"
#include "framework/core/app/app_handle.hpp"

namespace fw::testing {

struct AppInternals {
    // The application's call pipeline; nullptr before it is built.
    [[nodiscard]] static CallPipeline* pipeline(const AppHandle& app) noexcept {
        return app.core_->calls.get();
    }
};

}  // namespace fw::testing
