#include "framework/core/files/file_name.hpp"

#include <fmt/format.h>

#include "framework/core/files/white_space.hpp"

namespace fw::files {

std::string clean_file_name(std::string_view requested) {
    std::string name;
    name.reserve(requested.size());
    for (const char c : requested) {
        if (!is_removed_character(c)) {
            name.push_back(c);
        }
    }
    if (is_blank(name)) {
        return std::string(default_file_name);
    }
    return name;
}

NameParts split_name(std::string_view name) {
    if (name == "." || name == "..") {
        return NameParts{.stem = std::string(default_file_name), .suffix = {}};
    }
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return NameParts{.stem = std::string(name), .suffix = {}};
    }
    return NameParts{.stem = std::string(name.substr(0, dot)), .suffix = std::string(name.substr(dot))};
}

std::string alternative_name(const NameParts& parts, std::int64_t n) {
    return fmt::format("{} ({}){}", parts.stem, n, parts.suffix);
}

}  // namespace fw::files
