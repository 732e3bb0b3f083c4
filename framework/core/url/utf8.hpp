#pragma once
// Turning input bytes into a string of scalar values the way the Encoding Standard's UTF-8 decoder does: each
// ill-formed subsequence becomes U+FFFD. The URL parser works on the result; file names, stored paths and
// answers to the page are made valid text the same way.

#include <string>
#include <string_view>

namespace fw {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes) noexcept;

// The bytes with every ill-formed subsequence replaced by U+FFFD (EF BF BD).
[[nodiscard]] std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace fw
