#pragma once
// FileRevealer through the desktop's file manager: org.freedesktop.FileManager1.ShowItems on the session bus
// (the file's URI, the activation token as the startup id), called asynchronously. When the call fails (no
// file manager owns or can be started for the name), the file's folder goes to the URL opener, its default
// handler.

#include <memory>

#include "framework/core/capabilities/file_revealer.hpp"
#include "framework/core/capabilities/url_opener.hpp"

namespace fw::gtk {

class FileManagerRevealer final : public FileRevealer {
  public:
    explicit FileManagerRevealer(std::shared_ptr<UrlOpener> opener) : opener_(std::move(opener)) {}
    void reveal(const std::filesystem::path& file, std::string_view activation_token) override;

  private:
    std::shared_ptr<UrlOpener> opener_;
};

}  // namespace fw::gtk
