#pragma once
// Percent-encode sets, percent-encoding and percent-decoding (URL Standard, "Percent-encoded bytes").

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

enum class EncodeSet : std::uint8_t {
    c0_control = 1U << 0U,
    fragment = 1U << 1U,
    query = 1U << 2U,
    special_query = 1U << 3U,
    path = 1U << 4U,
    userinfo = 1U << 5U,
    component = 1U << 6U,
};

// Whether a byte is encoded by the set. Every set holds all non-ASCII code points, so every byte >= 0x80 is
// in every set, and encoding a code point's UTF-8 bytes one at a time gives the code point's encoding.
[[nodiscard]] bool in_encode_set(char byte, EncodeSet set) noexcept;

// Appends byte, or "%XX" (upper-case hex) when the set holds it.
void append_percent_encoded(std::string& out, char byte, EncodeSet set);
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// "%" followed by two ASCII hex digits at the start of s.
[[nodiscard]] bool starts_with_percent_encoded_byte(std::string_view s) noexcept;

// Percent-decodes bytes; a '%' not followed by two hex digits stays as it is.
[[nodiscard]] std::string percent_decode(std::string_view input);

}  // namespace fw
