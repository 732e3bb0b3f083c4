#pragma once
// Page scripts of the framework's plugins (framework/js/plugins), embedded at build time. Each runs at
// document start in every frame, after the page API.

#include <string_view>

namespace fw {

// Makes the page's Notification interface show native notifications (the notification plugin).
[[nodiscard]] std::string_view notification_shim_script() noexcept;

}  // namespace fw
