#pragma once
// The scripts embedded at build time (brivant_embed, framework/js/CMakeLists.txt), and their bytes as text.

#include <cstdint>
#include <span>
#include <string_view>

namespace fw::embedded {

std::span<const std::uint8_t> page_api_bundle() noexcept;
std::span<const std::uint8_t> notification_shim() noexcept;

[[nodiscard]] inline std::string_view text(std::span<const std::uint8_t> bytes) noexcept {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace fw::embedded
