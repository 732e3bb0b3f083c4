#pragma once
// Showing a file in the desktop's file manager, its folder open with the file selected ("show in folder").
// The backend supplies the implementation as a managed service; callers reach it with
// AppHandle::state<FileRevealer>(); unit tests manage a fake.

#include <filesystem>
#include <string_view>

namespace fw {

class FileRevealer {
  public:
    FileRevealer() = default;
    FileRevealer(const FileRevealer&) = delete;
    FileRevealer& operator=(const FileRevealer&) = delete;
    virtual ~FileRevealer() = default;

    // Asks the file manager to show `file` and returns at once (main thread); nothing waits for it. Where no
    // file manager answers, the file's folder is opened with its default handler instead. `activation_token`
    // (empty when there is none) lets whatever opens take the focus. A failure is dropped.
    virtual void reveal(const std::filesystem::path& file, std::string_view activation_token) = 0;
};

}  // namespace fw
