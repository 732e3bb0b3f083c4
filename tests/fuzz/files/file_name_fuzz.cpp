// Name cleaning and candidate building over arbitrary input: every name that can be written is non-empty, is
// neither "." nor "..", holds no separator and no removed character, and joined to the folder stays inside it.
// The input is a requested name; its last two bytes also pick a counter. A second pass reads the input as a
// Content-Disposition value, an engine suggestion and a URL separated by newlines (webview downloads).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/core/files/file_name.hpp"
#include "framework/core/files/suggested_name.hpp"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void check_writable(const std::string& name) {
    require(!name.empty());
    require(name != "." && name != "..");
    for (const char c : name) {
        require(!fw::files::is_removed_character(c));  // '/' and '\\' among them
    }
    const std::filesystem::path folder("/folder/inner");
    const auto joined = (folder / name).lexically_normal();
    require(joined.parent_path() == folder);
}

// The candidates the free-name search may write: the cleaned name unless it is "." or ".." (which always exist),
// then its alternatives.
void check_candidates(const std::string& cleaned, std::int64_t counter) {
    require(!cleaned.empty());
    if (cleaned != "." && cleaned != "..") {
        check_writable(cleaned);
    }
    const auto parts = fw::files::split_name(cleaned);
    check_writable(fw::files::alternative_name(parts, 1));
    check_writable(fw::files::alternative_name(parts, counter));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::int64_t counter = 2147483647;
    if (size >= 2) {
        counter = 1 + data[size - 1] * 256 + data[size - 2];
    }
    check_candidates(fw::files::clean_file_name(input), counter);

    const auto first = input.find('\n');
    const auto second = first == std::string_view::npos ? first : input.find('\n', first + 1);
    if (second != std::string_view::npos) {
        check_candidates(fw::files::suggested_file_name(input.substr(0, first), input.substr(first + 1, second - first - 1),
                                                        input.substr(second + 1)),
                         counter);
    }
    return 0;
}
