/*
 * Writes complete files into one open folder, so that a target name appears only once all its
 * bytes are written. There are two routes: an unnamed file that is linked to its name, and a
 * hidden temporary file that is renamed. The first falls back to the second where the file system
 * has no unnamed files. Both end in a system call that refuses an existing name, except in
 * replace_file, whose plain rename replaces it. Failures travel as the errno of the call that
 * failed, so each error must be read before another call can overwrite it.
 */
#include "framework/core/files/new_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "framework/core/files/file_name.hpp"

namespace fw::files {
namespace {

constexpr mode_t file_mode = 0666;  // narrowed by the process umask, like any new file

// Call it directly after the failing system call, since a later call may change errno. The generic
// category makes the result comparable with std::errc: EEXIST equals std::errc::file_exists, which
// the search for a free name relies on to go on to its next candidate.
std::error_code last_error() noexcept {
    return {errno, std::generic_category()};
}

std::unexpected<std::error_code> failure(std::errc code) noexcept {
    return std::unexpected(std::make_error_code(code));
}

// A '/' would let the name reach another folder, and "." and ".." are folders themselves. A NUL
// would end the name early in c_str(), so that "a\0b" would silently create "a".
bool is_plain_name(const std::string& name) noexcept {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Writes every byte, going on after short and interrupted writes. Over a file-size limit the write
// fails with EFBIG (the shell ignores SIGXFSZ).
std::expected<void, std::error_code> write_all(int fd, Bytes bytes) noexcept {
    // Keeps each request within what ssize_t can return, even where that has 32 bits. A span of
    // 2.5 GiB takes at least three writes: 1, 1 and 0.5 GiB.
    constexpr std::size_t max_chunk = std::size_t{1} << 30;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), max_chunk));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(last_error());
        }
        // Advances only by what was accepted: if 100 bytes are given and 60 taken, the next pass
        // offers the last 40. An empty span never enters the loop and leaves an empty file.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

// A hidden temporary name the folder does not hold yet, created exclusively.
std::expected<std::pair<UniqueFd, std::string>, std::error_code> create_named_temporary(const Folder& folder) {
    // Only a name collision leads to another attempt with fresh random bytes; any other error ends
    // the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<unsigned char, 8> random{};
        if (::getentropy(random.data(), random.size()) != 0) {
            return std::unexpected(last_error());
        }
        // Nine characters and sixteen hex digits make 25 bytes, which fits even in least_name_max
        // (32).
        std::string name = ".partial-";
        for (const unsigned char byte : random) {
            name += fmt::format("{:02x}", byte);
        }
        // O_EXCL makes the check and the creation one step, so two processes can never both get
        // the same name.
        const int fd = ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                file_mode);
        if (fd >= 0) {
            return std::pair{UniqueFd(fd), std::move(name)};
        }
        if (errno != EEXIST) {
            return std::unexpected(last_error());
        }
    }
    return failure(std::errc::file_exists);
}

// A complete named temporary file, removed again unless released.
class NamedTemporary {
  public:
    static std::expected<NamedTemporary, std::error_code> write(const Folder& folder, Bytes bytes) {
        auto created = create_named_temporary(folder);
        if (!created) {
            return std::unexpected(created.error());
        }
        // Takes charge of the name before the first byte is written, so each early return below
        // removes the file through the destructor.
        NamedTemporary temporary(folder.fd(), std::move(created->second));
        if (auto written = write_all(created->first.get(), bytes); !written) {
            return std::unexpected(written.error());
        }
        // Some file systems report a failed write-back only when the file is closed.
        if (::close(created->first.release()) != 0 && errno != EINTR) {
            return std::unexpected(last_error());
        }
        return temporary;
    }
    // The source's name must be emptied: its destructor also runs, and would otherwise delete the
    // file now owned by the new object. A plain string move does not promise an empty source.
    NamedTemporary(NamedTemporary&& other) noexcept
        : folder_fd_(other.folder_fd_), name_(std::exchange(other.name_, std::string())) {}
    NamedTemporary(const NamedTemporary&) = delete;
    NamedTemporary& operator=(const NamedTemporary&) = delete;
    NamedTemporary& operator=(NamedTemporary&&) = delete;
    ~NamedTemporary() {
        if (!name_.empty()) {
            ::unlinkat(folder_fd_, name_.c_str(), 0);
        }
    }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    // Call it once the file has been renamed; an empty name tells the destructor that there is
    // nothing to remove.
    void release() noexcept { name_.clear(); }

  private:
    NamedTemporary(int folder_fd, std::string name) : folder_fd_(folder_fd), name_(std::move(name)) {}
    // Borrowed from the Folder, which must stay open for as long as this object lives.
    int folder_fd_;
    std::string name_;
};

std::expected<void, std::error_code> create_through_rename(const Folder& folder, const std::string& name,
                                                           Bytes bytes) {
    auto temporary = NamedTemporary::write(folder, bytes);
    if (!temporary) {
        return std::unexpected(temporary.error());
    }
    // On failure, file_exists included, the temporary is not released, so it is deleted on return
    // and the entry at `name` stays untouched.
    auto renamed = rename_without_replacing(folder, temporary->name(), name);
    if (renamed) {
        temporary->release();
    }
    return renamed;
}

#ifdef O_TMPFILE
// Links an unnamed file to `name`. Through /proc needs no privilege; AT_EMPTY_PATH does where /proc is absent.
bool link_unnamed(int fd, const Folder& folder, const std::string& name) noexcept {
    // For descriptor 7 this is "/proc/self/fd/7", a symbolic link to the open file.
    // AT_SYMLINK_FOLLOW is needed to link the file behind it and not the link itself.
    const std::string proc_path = fmt::format("/proc/self/fd/{}", fd);
    if (::linkat(AT_FDCWD, proc_path.c_str(), folder.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    // Only ENOENT, as when /proc is not mounted, leads to the second way. Other errors, EEXIST
    // above all, stay in errno for the caller to read.
    if (errno != ENOENT) {
        return false;
    }
    return ::linkat(fd, "", folder.fd(), name.c_str(), AT_EMPTY_PATH) == 0;
}

// The file system cannot hold unnamed files.
bool unnamed_unsupported(int error) noexcept {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}
#endif

}  // namespace

std::expected<Folder, std::error_code> Folder::open(const std::filesystem::path& path) {
    // The system call would stop at the NUL and open a different, shorter path.
    if (path.native().find('\0') != std::string::npos) {
        return failure(std::errc::invalid_argument);
    }
#ifdef O_PATH
    constexpr int access = O_PATH;  // names are created relative to it; the folder itself is never read
#else
    constexpr int access = O_RDONLY;
#endif
    // O_DIRECTORY makes opening anything but a folder fail here, not later when the first file is
    // created.
    const int fd = ::open(path.c_str(), access | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(last_error());
    }
    return Folder(UniqueFd(fd));
}

bool Folder::holds(const std::string& name) const noexcept {
    if (name.find('\0') != std::string::npos) {
        return false;
    }
    struct stat metadata {};
    // Flag 0 follows symbolic links, so a dangling link reads as not held; creating the file then
    // fails with EEXIST. Any other failure to read the metadata also gives false, which makes this
    // a hint and not a guarantee that the name is free.
    return ::fstatat(fd(), name.c_str(), &metadata, 0) == 0;
}

std::size_t Folder::name_max() const noexcept {
    // The call gives -1 both on an error and when there is no fixed limit; either way
    // usual_name_max (255) is used.
    const long limit = ::fpathconf(fd(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : usual_name_max;
}

std::expected<void, std::error_code> create_new_file(const Folder& folder, const std::string& name, Bytes bytes,
                                                     NewFileMethod method) {
    if (!is_plain_name(name)) {
        return failure(std::errc::invalid_argument);
    }
#ifdef O_TMPFILE
    if (method == NewFileMethod::unnamed_then_link) {
        const int raw = ::openat(folder.fd(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, file_mode);
        if (raw >= 0) {
            const UniqueFd fd(raw);
            if (auto written = write_all(fd.get(), bytes); !written) {
                return written;  // the unnamed file goes with its descriptor
            }
            // The link comes after the last write, so nobody can open `name` while it is
            // incomplete. linkat never replaces an entry, which gives the file_exists result.
            if (!link_unnamed(fd.get(), folder, name)) {
                return std::unexpected(last_error());
            }
            return {};
        }
        // errno still belongs to the openat above. Errors such as EACCES or ENOSPC are returned,
        // because they say nothing against unnamed files as such; only a lack of support goes on
        // to the temporary name.
        if (!unnamed_unsupported(errno)) {
            return std::unexpected(last_error());
        }
    }
#endif
    (void)method;
    return create_through_rename(folder, name, bytes);
}

std::expected<void, std::error_code> rename_without_replacing(const Folder& folder, const std::string& from,
                                                             const std::string& to) {
    if (!is_plain_name(from) || !is_plain_name(to)) {
        return failure(std::errc::invalid_argument);
    }
#ifdef RENAME_NOREPLACE
    if (::renameat2(folder.fd(), from.c_str(), folder.fd(), to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    // These three mean that the kernel or the file system does not offer the flag. Everything
    // else, EEXIST included, is the real answer and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return std::unexpected(last_error());
    }
#endif
    // No rename that refuses to replace here: a hard link refuses an existing name as well.
    if (::linkat(folder.fd(), from.c_str(), folder.fd(), to.c_str(), 0) != 0) {
        return std::unexpected(last_error());
    }
    (void)::unlinkat(folder.fd(), from.c_str(), 0);
    return {};
}

// Unlike in NamedTemporary, nothing removes this file later: the caller owns the name and has to
// move or delete it.
std::expected<std::string, std::error_code> create_temporary_name(const Folder& folder) {
    auto created = create_named_temporary(folder);
    if (!created) {
        return std::unexpected(created.error());
    }
    return std::move(created->second);
}

std::expected<void, std::error_code> replace_file(const Folder& folder, const std::string& name, Bytes bytes) {
    if (!is_plain_name(name)) {
        return failure(std::errc::invalid_argument);
    }
    auto temporary = NamedTemporary::write(folder, bytes);
    if (!temporary) {
        return std::unexpected(temporary.error());
    }
    // Both names are in the same folder, so the rename swaps the entry in one step. A symbolic
    // link at `name` is itself replaced; the file it points to keeps its content.
    if (::renameat(folder.fd(), temporary->name().c_str(), folder.fd(), name.c_str()) != 0) {
        return std::unexpected(last_error());
    }
    temporary->release();
    return {};
}

}  // namespace fw::files
