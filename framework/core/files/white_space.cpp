#include "framework/core/files/white_space.hpp"

#include <cstddef>

#include "framework/core/files/utf8_scalar.hpp"

namespace fw::files {
namespace {

// Length of the white-space character that starts at `at`, 0 when none does.
std::size_t white_space_at(std::string_view text, std::size_t at) noexcept {
    const auto decoded = decode_at(text, at);
    return decoded && is_white_space(decoded->code_point) ? decoded->length : 0;
}

// Length of the white-space character that ends at `end` and starts at or after `begin`, 0 when none
// does. White-space characters are at most three bytes long.
std::size_t white_space_before(std::string_view text, std::size_t begin, std::size_t end) noexcept {
    for (std::size_t length = 1; length <= 3 && length <= end - begin; ++length) {
        if (white_space_at(text, end - length) == length) {
            return length;
        }
    }
    return 0;
}

}  // namespace

bool is_white_space(char32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) noexcept {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = white_space_at(text, begin);
        if (length == 0) {
            break;
        }
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t length = white_space_before(text, begin, end);
        if (length == 0) {
            break;
        }
        end -= length;
    }
    return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) noexcept {
    return trim_white_space(text).empty();
}

}  // namespace fw::files
