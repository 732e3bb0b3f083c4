#pragma once
// Saving bytes into a folder under a name that overwrites nothing: the cleaned name when it is free, else
// the first free "stem (n).ext" for n = 1, 2, 3, ... A name is taken when its metadata can be read
// (symbolic links followed: a folder or a link to an existing file counts). A name that turns out to exist
// only when the file is created (another process was quicker, or a dangling symbolic link) is skipped too.
// Every alternative is shortened in its stem to what the folder's file system allows, so that a long name
// taken once can still be saved again.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "framework/core/files/new_file.hpp"

namespace fw::files {

// Writes `bytes` into `folder` under the first free name for `name` (already cleaned with clean_file_name)
// and returns the name written. The name itself is tried as it came: one too long on its own fails with the
// system's error (the caller chose it). Errors are the system's (no folder, no permission, disk full, name
// too long).
[[nodiscard]] std::expected<std::string, std::error_code> save_under_free_name(
    const std::filesystem::path& folder, std::string_view name, Bytes bytes,
    NewFileMethod method = NewFileMethod::unnamed_then_link);

// Gives the complete file `temporary` (a name in `folder`) the first free name for `name`, never replacing
// anything, and returns that name. A name too long for the folder is shortened first (fit_name): the file
// always lands. On failure `temporary` stays where it is.
[[nodiscard]] std::expected<std::string, std::error_code> move_under_free_name(const Folder& folder,
                                                                               const std::string& temporary,
                                                                               std::string_view name);

}  // namespace fw::files
