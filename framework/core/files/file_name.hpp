#pragma once
// How a requested file name becomes a name inside a folder: the characters that could leave the folder, that
// file systems refuse, or that make a name show as something it is not are removed, a blank name becomes
// "download", and when the name is taken the alternatives are "stem (n).ext" for n = 1, 2, 3, ... A name
// longer than the folder allows is shortened in its stem, keeping the extension and the " (n)".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fw::files {

inline constexpr std::string_view default_file_name = "download";

// The longest name most file systems take (NAME_MAX), for a folder that cannot say.
inline constexpr std::size_t usual_name_max = 255;

// No real file system allows less; a smaller limit is taken as this one, so that a shortened name always
// keeps some of its stem beside the longest " (n)".
inline constexpr std::size_t least_name_max = 32;

// True for the ASCII characters a file name loses: the twelve that could leave the folder or that file
// systems refuse (tab, line feed, carriage return, " * / : < > ? \ |) and every other control character
// (U+0000 to U+001F, DEL), which would put escape sequences into terminals.
[[nodiscard]] constexpr bool is_removed_character(char c) noexcept {
    switch (c) {
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
            return true;
        default:
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    }
}

// True for every character a file name loses: the ASCII ones above, the C1 controls (U+0080 to U+009F) and
// the bidirectional controls (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which make
// "invoice\u202etxt.exe" show as "invoiceexe.txt".
[[nodiscard]] constexpr bool is_removed_code_point(char32_t c) noexcept {
    if (c < 0x80) {
        return is_removed_character(static_cast<char>(c));
    }
    return (c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The requested name as UTF-8 (ill-formed bytes become U+FFFD) without the removed characters; "download"
// when that leaves nothing or only white space. Everything else ('#', dots, non-ASCII letters, spaces at the
// ends) stays.
[[nodiscard]] std::string clean_file_name(std::string_view requested);

// A name split for its alternatives: "archive.tar.gz" is stem "archive.tar" and suffix ".gz"; ".profile"
// has no extension; "notes." has an empty one (suffix "."). "." and ".." have stem "download".
struct NameParts {
    std::string stem;
    std::string suffix;  // empty, or '.' followed by the extension
};
[[nodiscard]] NameParts split_name(std::string_view name);

// The n-th alternative: "{stem} ({n}){suffix}", no longer than `name_max` bytes (see fit_name).
[[nodiscard]] std::string alternative_name(const NameParts& parts, std::int64_t n,
                                           std::size_t name_max = SIZE_MAX);

// A cleaned name no longer than `name_max` bytes: the stem is cut at a character boundary and the suffix
// kept. When the suffix alone leaves no room for the stem (an extension hundreds of bytes long), the whole
// name is cut instead. A name that fits is returned as it is.
[[nodiscard]] std::string fit_name(std::string_view name, std::size_t name_max);

}  // namespace fw::files
