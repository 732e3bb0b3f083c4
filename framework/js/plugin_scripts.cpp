#include "framework/js/plugin_scripts.hpp"

#include <cstdint>
#include <span>

namespace fw::embedded {
std::span<const std::uint8_t> notification_shim() noexcept;
}  // namespace fw::embedded

namespace fw {

std::string_view notification_shim_script() noexcept {
    const auto bytes = embedded::notification_shim();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace fw
