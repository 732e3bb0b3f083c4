#pragma once
// A file revealer that shows nothing: it records each file it is asked to show, with the activation token.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/capabilities/file_revealer.hpp"

namespace fw::testing {

class FakeFileRevealer final : public FileRevealer {
  public:
    void reveal(const std::filesystem::path& file, std::string_view activation_token) override {
        revealed.emplace_back(file, std::string(activation_token));
    }

    std::vector<std::pair<std::filesystem::path, std::string>> revealed;
};

}  // namespace fw::testing
