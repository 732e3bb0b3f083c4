#pragma once
// A path source with a home folder (or none) and, optionally, a Downloads folder named by the user-directory
// settings; no environment variable is set.

#include <filesystem>
#include <optional>
#include <string>

#include "framework/core/paths/path_source.hpp"

namespace fw::testing {

class FakePaths final : public PathSource {
  public:
    explicit FakePaths(std::optional<std::filesystem::path> home,
                       std::optional<std::filesystem::path> downloads = {})
        : home_(std::move(home)), downloads_(std::move(downloads)) {}
    std::optional<std::filesystem::path> home_dir() const override { return home_; }
    std::optional<std::string> env(std::string_view) const override { return std::nullopt; }
    std::optional<std::filesystem::path> user_download_dir() const override { return downloads_; }

  private:
    std::optional<std::filesystem::path> home_;
    std::optional<std::filesystem::path> downloads_;
};

}  // namespace fw::testing
