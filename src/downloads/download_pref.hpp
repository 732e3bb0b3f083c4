#pragma once
// The remembered download folder: the file download_dir.txt in the application configuration folder,
// holding the chosen folder's absolute path and nothing else. Nothing is cached: every use reads the file.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/paths/path_resolver.hpp"

namespace app_lib {

inline constexpr std::string_view download_pref_file_name = "download_dir.txt";

// The preference file's full path; absent when the configuration folder cannot be determined. Creates nothing.
[[nodiscard]] std::optional<std::filesystem::path> dl_pref_file(const fw::AppHandle& app);
[[nodiscard]] std::optional<std::filesystem::path> dl_pref_file(const fw::PathResolver& paths);

// The preference: the file's text, strictly UTF-8, without Unicode white space at its ends, when it names an
// existing folder (symbolic links followed) by an absolute path. Absent otherwise; the file is never changed.
[[nodiscard]] std::optional<std::string> read_download_pref(const fw::AppHandle& app);
[[nodiscard]] std::optional<std::string> read_download_pref(const fw::PathResolver& paths);

// Stores `folder` as the whole content of the file (no line ending), creating the configuration folder when
// needed. Atomic: a reader sees the old path or the new one. Errors: "Nema config foldera",
// "Čuvanje izbora nije uspelo: {}".
[[nodiscard]] std::expected<void, std::string> store_download_pref(const fw::PathResolver& paths,
                                                                   std::string_view folder);

// Deletes the file; every failure (a missing file included) is ignored.
void forget_download_pref(const fw::AppHandle& app);
void forget_download_pref(const fw::PathResolver& paths);

// The preference, else the user's Downloads folder as the resolver reports it (neither tested nor created).
// Error: "Ne mogu da nađem Downloads folder: {}".
[[nodiscard]] std::expected<std::filesystem::path, std::string> effective_download_dir(
    const fw::PathResolver& paths);

}  // namespace app_lib
