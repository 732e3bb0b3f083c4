#pragma once
// Runs a routine on a fresh thread with a given stack size while the caller waits. std::thread cannot
// choose its stack size, so this uses pthread attributes directly.

#include <cstddef>
#include <expected>
#include <string>

#include "framework/core/tasks/unique_function.hpp"

namespace app_lib {

inline constexpr std::size_t context_stack_size = 8 * 1024 * 1024;

// Runs `body` on a thread named `name` with a stack of `stack_bytes` and joins it. Fails with the
// operating system's error text when the thread cannot be created.
[[nodiscard]] std::expected<void, std::string> run_on_thread(std::size_t stack_bytes, const char* name,
                                                             fw::UniqueFunction<void()> body);

}  // namespace app_lib
