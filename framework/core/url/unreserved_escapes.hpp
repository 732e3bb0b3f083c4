#pragma once
// Escapes of unreserved characters ("%2D" for "-", "%64" for "d") name the same resource as the characters
// themselves (RFC 3986, section 2.3), and servers read them so, while the URL parser keeps every escape as
// written. Code that decides by a path what the server will be asked for reads it through this.

#include <optional>
#include <span>
#include <string_view>

namespace fw {

// Letters, digits, '-', '.', '_' and '~'.
[[nodiscard]] bool is_unreserved(char c) noexcept;

// Writes `text` into `out` with every escape of an unreserved character decoded; other escapes, and a '%'
// that starts no escape, are kept as written. Returns the written text, or nothing when it does not fit
// `out`. Never allocates; linear in the text.
[[nodiscard]] std::optional<std::string_view> decode_unreserved_escapes(std::string_view text,
                                                                        std::span<char> out) noexcept;

}  // namespace fw
