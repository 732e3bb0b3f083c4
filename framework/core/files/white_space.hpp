#pragma once
// Characters with the Unicode White_Space property, found in UTF-8 text. A byte that does not start a
// well-formed sequence is never white space.

#include <string_view>

namespace fw::files {

[[nodiscard]] bool is_white_space(char32_t code_point) noexcept;

// The text without white space at either end; inner characters stay as they are.
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;

// True for the empty text and for text made of white space alone.
[[nodiscard]] bool is_blank(std::string_view text) noexcept;

}  // namespace fw::files
