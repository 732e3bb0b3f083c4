#pragma once
// The answers a test expects a call to get: a value, or an error text.

#include <expected>
#include <string>
#include <utility>

#include "framework/core/ipc/page_call.hpp"

namespace fw::testing {

inline Answer ok(Json value) {
    return Answer{std::move(value)};
}

inline Answer error(std::string text) {
    return std::unexpected(Json(std::move(text)));
}

}  // namespace fw::testing
