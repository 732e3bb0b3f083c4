#include "framework/core/files/file_name.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "framework/core/files/utf8_scalar.hpp"
#include "framework/core/files/white_space.hpp"
#include "framework/core/url/utf8.hpp"

namespace fw::files {
namespace {

// `stem` shortened so that it and `tail` (" (n)" and the suffix, or the suffix alone) fit in `name_max`
// bytes; when the tail leaves too little room, the stem and the suffix are cut as one name and `marker` ("
// (n)" or nothing) follows it.
std::string fitted(std::string_view stem, std::string_view marker, std::string_view suffix,
                   std::size_t name_max) {
    name_max = std::max(name_max, least_name_max);
    if (stem.size() + marker.size() + suffix.size() <= name_max) {
        return fmt::format("{}{}{}", stem, marker, suffix);
    }
    const std::size_t tail = marker.size() + suffix.size();
    if (tail < name_max) {
        const std::string_view kept = cut_at_character(stem, name_max - tail);
        if (!kept.empty()) {
            return fmt::format("{}{}{}", kept, marker, suffix);
        }
    }
    const std::string whole = fmt::format("{}{}", stem, suffix);
    return fmt::format("{}{}", cut_at_character(whole, name_max - marker.size()), marker);
}

}  // namespace

std::string clean_file_name(std::string_view requested) {
    const std::string text = replace_invalid_utf8(requested);
    std::string name;
    name.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decode_at(text, at);
        const std::size_t length = decoded ? decoded->length : 1;  // always one: the text is well formed
        if (!decoded || !is_removed_code_point(decoded->code_point)) {
            name.append(text, at, length);
        }
        at += length;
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

std::string alternative_name(const NameParts& parts, std::int64_t n, std::size_t name_max) {
    return fitted(parts.stem, fmt::format(" ({})", n), parts.suffix, name_max);
}

std::string fit_name(std::string_view name, std::size_t name_max) {
    if (name.size() <= name_max) {
        return std::string(name);
    }
    const NameParts parts = split_name(name);
    return fitted(parts.stem, "", parts.suffix, name_max);
}

}  // namespace fw::files
