#pragma once
// Reading one character at a time out of UTF-8 text, and cutting such text without splitting a character.

#include <cstddef>
#include <optional>
#include <string_view>

namespace fw::files {

struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// The well-formed UTF-8 sequence that starts at `at`, if one does (shortest form, no surrogates).
[[nodiscard]] std::optional<Decoded> decode_at(std::string_view text, std::size_t at) noexcept;

// The longest start of `text` no longer than `limit` bytes that ends at a character boundary.
[[nodiscard]] std::string_view cut_at_character(std::string_view text, std::size_t limit) noexcept;

}  // namespace fw::files
