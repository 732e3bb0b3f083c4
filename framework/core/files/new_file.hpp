#pragma once
// Writing whole files into a folder without ever leaving a partial file behind. Every name is created
// relative to the open folder, so a plain name (no separator) cannot reach any other folder, and nothing
// is written through a symbolic link at the target.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "framework/core/files/unique_fd.hpp"

namespace fw::files {

using Bytes = std::span<const std::uint8_t>;

[[nodiscard]] inline Bytes text_bytes(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};  // NOLINT: same bytes, other type
}

// A folder opened for creating files in it (symbolic links to the folder itself are followed).
class Folder {
  public:
    [[nodiscard]] static std::expected<Folder, std::error_code> open(const std::filesystem::path& path);
    [[nodiscard]] int fd() const noexcept { return fd_.get(); }
    // Whether `name` is taken: its metadata can be read, symbolic links followed (a folder counts).
    [[nodiscard]] bool holds(const std::string& name) const noexcept;
    // The longest name, in bytes, the folder's file system takes (usual_name_max when it cannot say).
    [[nodiscard]] std::size_t name_max() const noexcept;

  private:
    explicit Folder(UniqueFd fd) noexcept : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

// How create_new_file makes the name appear. The first is tried where the file system can do it; the
// second is what remains elsewhere, and can be asked for directly.
enum class NewFileMethod {
    unnamed_then_link,   // an unnamed file in the folder, linked to the name once complete
    named_then_rename,   // a hidden temporary name, renamed to the name once complete (never replacing)
};

// Creates `name` holding exactly `bytes`. Never replaces anything: an existing entry at `name` (a dangling
// symbolic link included) gives std::errc::file_exists and changes nothing. On any failure (disk full,
// file-size limit, I/O error, no permission) no file is left behind. `name` must be a plain name.
[[nodiscard]] std::expected<void, std::error_code> create_new_file(
    const Folder& folder, const std::string& name, Bytes bytes,
    NewFileMethod method = NewFileMethod::unnamed_then_link);

// Renames `from` to `to` inside the folder unless `to` exists (std::errc::file_exists then, nothing changed).
[[nodiscard]] std::expected<void, std::error_code> rename_without_replacing(const Folder& folder,
                                                                            const std::string& from,
                                                                            const std::string& to);

// Creates an empty file under a fresh hidden name in the folder (".partial-" and random hex) and returns the name.
[[nodiscard]] std::expected<std::string, std::error_code> create_temporary_name(const Folder& folder);

// Replaces (or creates) `name` with exactly `bytes` in one step: a reader sees the old content or the new,
// never a part. On failure the old content stays and no temporary file is left.
[[nodiscard]] std::expected<void, std::error_code> replace_file(const Folder& folder, const std::string& name,
                                                                Bytes bytes);

}  // namespace fw::files
