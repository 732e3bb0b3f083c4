#pragma once
// How a requested file name becomes a name inside a folder: the characters that could leave the folder
// or that file systems refuse are removed, a blank name becomes "download", and when the name is taken
// the alternatives are "stem (n).ext" for n = 1, 2, 3, ...

#include <cstdint>
#include <string>
#include <string_view>

namespace fw::files {

inline constexpr std::string_view default_file_name = "download";

// True for the twelve characters a file name loses: tab, line feed, carriage return, " * / : < > ? \ |.
[[nodiscard]] constexpr bool is_removed_character(char c) noexcept {
    switch (c) {
        case '\t': case '\n': case '\r': case '"': case '*': case '/':
        case ':': case '<': case '>': case '?': case '\\': case '|':
            return true;
        default:
            return false;
    }
}

// The requested name without the removed characters; "download" when that leaves nothing or only white
// space. Everything else (other control characters, '#', dots, non-ASCII letters, spaces at the ends) stays.
[[nodiscard]] std::string clean_file_name(std::string_view requested);

// A name split for its alternatives: "archive.tar.gz" is stem "archive.tar" and suffix ".gz"; ".profile"
// has no extension; "notes." has an empty one (suffix "."). "." and ".." have stem "download".
struct NameParts {
    std::string stem;
    std::string suffix;  // empty, or '.' followed by the extension
};
[[nodiscard]] NameParts split_name(std::string_view name);

// The n-th alternative: "{stem} ({n}){suffix}".
[[nodiscard]] std::string alternative_name(const NameParts& parts, std::int64_t n);

}  // namespace fw::files
