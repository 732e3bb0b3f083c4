#include "framework/core/url/utf8.hpp"

#include <cstdint>
#include <cstring>

#include "framework/core/url/chars.hpp"

namespace fw {
namespace {

using url_detail::byte_of;

constexpr std::string_view replacement = "\xEF\xBF\xBD";

struct Sequence {
    std::size_t length;  // bytes consumed: the whole sequence, or the ill-formed part one U+FFFD replaces
    bool valid;
};

// The sequence starting at bytes[i]. The allowed range of the second byte excludes overlong forms, surrogates
// and code points above U+10FFFF; an ill-formed sequence covers its lead byte and the continuation bytes that
// were still acceptable (the "maximal subpart").
Sequence next_sequence(std::string_view bytes, std::size_t i) noexcept {
    const unsigned char lead = byte_of(bytes[i]);
    std::size_t needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead < 0x80) {
        return {1, true};
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        lower = lead == 0xE0 ? 0xA0 : lower;
        upper = lead == 0xED ? 0x9F : upper;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        lower = lead == 0xF0 ? 0x90 : lower;
        upper = lead == 0xF4 ? 0x8F : upper;
    } else {
        return {1, false};
    }
    for (std::size_t length = 1; length <= needed; ++length) {
        if (i + length >= bytes.size()) {
            return {length, false};
        }
        const unsigned char b = byte_of(bytes[i + length]);
        if (b < lower || b > upper) {
            return {length, false};
        }
        lower = 0x80;
        upper = 0xBF;
    }
    return {needed + 1, true};
}

// Eight bytes at a time: the common all-ASCII input needs no further look.
bool is_ascii(std::string_view bytes) noexcept {
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        bits |= word;
    }
    for (; i < bytes.size(); ++i) {
        bits |= byte_of(bytes[i]);
    }
    return (bits & 0x8080808080808080U) == 0;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) noexcept {
    if (is_ascii(bytes)) {
        return true;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        if (byte_of(bytes[i]) < 0x80) {
            ++i;  // the common case, kept out of next_sequence
            continue;
        }
        const Sequence sequence = next_sequence(bytes, i);
        if (!sequence.valid) {
            return false;
        }
        i += sequence.length;
    }
    return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence sequence = next_sequence(bytes, i);
        out.append(sequence.valid ? bytes.substr(i, sequence.length) : replacement);
        i += sequence.length;
    }
    return out;
}

}  // namespace fw
