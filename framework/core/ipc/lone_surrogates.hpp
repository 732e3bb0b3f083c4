#pragma once
// JSON text may name a UTF-16 surrogate with an escape that has no partner (`JSON.stringify` writes a lone
// surrogate of a page string as "\ud800"). Such a code unit is no character; the web platform reads it as
// U+FFFD when it turns the string into text, and so do we: the escape is rewritten in place to "\ufffd",
// which has the same length, so the text neither moves nor grows. One pass, linear in the text. Header-only:
// the web-process extension uses it too.

#include <cstddef>
#include <optional>
#include <span>

namespace fw::ipc {

namespace lone_surrogates_detail {

[[nodiscard]] constexpr std::optional<unsigned> hex_digit(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    return std::nullopt;
}

// The code unit of the "\uXXXX" escape at `at`, if there is a complete one.
[[nodiscard]] constexpr std::optional<unsigned> escaped_unit(std::span<const char> text,
                                                             std::size_t at) noexcept {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return std::nullopt;
    }
    unsigned unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const auto digit = hex_digit(text[i]);
        if (!digit) {
            return std::nullopt;
        }
        unit = unit * 16 + *digit;
    }
    return unit;
}

constexpr bool is_high(unsigned unit) noexcept {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_low(unsigned unit) noexcept {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace lone_surrogates_detail

// Rewrites every unpaired surrogate escape inside the JSON strings of `text` to "\ufffd". Text outside
// strings and malformed escapes are left for the JSON reader to judge.
constexpr void replace_lone_surrogate_escapes(std::span<char> text) noexcept {
    using namespace lone_surrogates_detail;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!in_string) {
            in_string = c == '"';
            continue;
        }
        if (c == '"') {
            in_string = false;
            continue;
        }
        if (c != '\\') {
            continue;
        }
        const auto unit = escaped_unit(text, i);
        if (!unit) {
            ++i;  // a one-character escape such as \" or \\; a malformed one stays for the reader
            continue;
        }
        if (is_high(*unit)) {
            const auto next = escaped_unit(text, i + 6);
            if (next && is_low(*next)) {
                i += 11;  // a proper pair
                continue;
            }
        }
        if (is_high(*unit) || is_low(*unit)) {
            text[i + 2] = 'f';
            text[i + 3] = 'f';
            text[i + 4] = 'f';
            text[i + 5] = 'd';
        }
        i += 5;
    }
}

}  // namespace fw::ipc
