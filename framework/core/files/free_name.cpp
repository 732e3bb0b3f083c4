#include "framework/core/files/free_name.hpp"

#include <cstdint>
#include <functional>
#include <limits>

#include "framework/core/files/file_name.hpp"

namespace fw::files {
namespace {

// Whether the name itself is shortened to what the folder allows, or tried as it came (its alternatives
// always are).
enum class LongName { shorten, keep };

// The name itself, then its alternatives (each no longer than the folder allows), until `create` makes one of
// them. A name whose metadata can be read is not tried; one that `create` finds existing
// (std::errc::file_exists) is passed over. The counter stops where a 32-bit counter would, which no real
// folder reaches.
std::expected<std::string, std::error_code> first_free_name(
    const Folder& folder, std::string_view name, LongName long_name,
    const std::function<std::expected<void, std::error_code>(const std::string&)>& create) {
    const std::size_t name_max = folder.name_max();
    const NameParts parts = split_name(name);
    std::string candidate = long_name == LongName::shorten ? fit_name(name, name_max) : std::string(name);
    for (std::int64_t n = 1;; ++n) {
        if (!folder.holds(candidate)) {
            auto created = create(candidate);
            if (created) {
                return candidate;
            }
            if (created.error() != std::errc::file_exists) {
                return std::unexpected(created.error());
            }
        }
        if (n > std::numeric_limits<std::int32_t>::max()) {
            return std::unexpected(std::make_error_code(std::errc::file_exists));
        }
        candidate = alternative_name(parts, n, name_max);
    }
}

}  // namespace

std::expected<std::string, std::error_code> save_under_free_name(const std::filesystem::path& path,
                                                                  std::string_view name, Bytes bytes,
                                                                  NewFileMethod method) {
    auto folder = Folder::open(path);
    if (!folder) {
        return std::unexpected(folder.error());
    }
    return first_free_name(*folder, name, LongName::keep, [&](const std::string& candidate) {
        return create_new_file(*folder, candidate, bytes, method);
    });
}

std::expected<std::string, std::error_code> move_under_free_name(const Folder& folder, const std::string& temporary,
                                                                  std::string_view name) {
    return first_free_name(folder, name, LongName::shorten, [&](const std::string& candidate) {
        return rename_without_replacing(folder, temporary, candidate);
    });
}

}  // namespace fw::files
