#pragma once
// A path source for the download tests: a home folder (or none) and, optionally, a Downloads folder named
// by the user-directory settings.

#include <filesystem>
#include <optional>
#include <string>

#include "framework/core/paths/path_source.hpp"

namespace app_lib::testing {

class TestPaths final : public fw::PathSource {
  public:
    TestPaths(std::optional<std::filesystem::path> home, std::optional<std::filesystem::path> downloads = {})
        : home_(std::move(home)), downloads_(std::move(downloads)) {}
    std::optional<std::filesystem::path> home_dir() const override { return home_; }
    std::optional<std::string> env(std::string_view) const override { return std::nullopt; }
    std::optional<std::filesystem::path> user_download_dir() const override { return downloads_; }

  private:
    std::optional<std::filesystem::path> home_;
    std::optional<std::filesystem::path> downloads_;
};

}  // namespace app_lib::testing
