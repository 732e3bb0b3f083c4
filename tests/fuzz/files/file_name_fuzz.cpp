// Name cleaning, shortening and candidate building over arbitrary input: every name that can be written is
// non-empty, is neither "." nor "..", is well-formed UTF-8 no longer than the folder's limit, holds no
// separator and no removed character, and joined to the folder stays inside it. The input is a requested
// name; its last two bytes also pick a counter and its first a limit. A second pass reads the input as a
// Content-Disposition value, an engine suggestion and a URL separated by newlines (webview downloads), whose
// name is never hidden.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/core/files/file_name.hpp"
#include "framework/core/files/suggested_name.hpp"
#include "framework/core/files/utf8_scalar.hpp"
#include "framework/core/url/utf8.hpp"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void check_writable(const std::string& name, std::size_t name_max) {
    require(!name.empty());
    require(name.size() <= name_max);
    require(name != "." && name != "..");
    require(fw::is_valid_utf8(name));
    for (std::size_t at = 0; at < name.size();) {
        const auto decoded = fw::files::decode_at(name, at);
        require(decoded.has_value());
        require(!fw::files::is_removed_code_point(decoded->code_point));  // '/' and '\\' among them
        at += decoded->length;
    }
    const std::filesystem::path folder("/folder/inner");
    const auto joined = (folder / name).lexically_normal();
    require(joined.parent_path() == folder);
}

// The candidates the free-name search may write: the cleaned name unless it is "." or ".." (which always
// exist), shortened to the limit (a webview download) or as it is when it fits (a page's save), then its
// alternatives.
void check_candidates(const std::string& cleaned, std::int64_t counter, std::size_t name_max) {
    require(!cleaned.empty());
    require(fw::is_valid_utf8(cleaned));
    if (cleaned != "." && cleaned != "..") {
        check_writable(fw::files::fit_name(cleaned, name_max), name_max);
        if (cleaned.size() <= name_max) {
            require(fw::files::fit_name(cleaned, name_max) == cleaned);
        }
    }
    const auto parts = fw::files::split_name(cleaned);
    check_writable(fw::files::alternative_name(parts, 1, name_max), name_max);
    check_writable(fw::files::alternative_name(parts, counter, name_max), name_max);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::int64_t counter = 2147483647;
    std::size_t name_max = fw::files::usual_name_max;
    if (size >= 2) {
        counter = 1 + data[size - 1] * 256 + data[size - 2];
        name_max = fw::files::least_name_max + data[0];  // 32 to 287 bytes
    }
    check_candidates(fw::files::clean_file_name(input), counter, name_max);

    const auto first = input.find('\n');
    const auto second = first == std::string_view::npos ? first : input.find('\n', first + 1);
    if (second != std::string_view::npos) {
        const std::string suggested = fw::files::suggested_file_name(
            input.substr(0, first), input.substr(first + 1, second - first - 1), input.substr(second + 1));
        require(!suggested.empty() && suggested.front() != '.');  // never a hidden file
        check_candidates(suggested, counter, name_max);
    }
    return 0;
}
