#include "framework/core/files/white_space.hpp"

#include <cstddef>
#include <optional>

namespace fw::files {
namespace {

struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// The well-formed UTF-8 sequence that starts at `at`, if one does (shortest form, no surrogates).
std::optional<Decoded> decode_at(std::string_view text, std::size_t at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return Decoded{lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - at < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return Decoded{value, length};
}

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
