#pragma once
// The deep-link plugin: announces each request of the system to open URLs with the application (its
// declared schemes) as one application-wide event "deep-link://new-url", payload a JSON array of the
// serialised URLs; links that do not parse as URLs are left out.

#include <functional>
#include <string>
#include <vector>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/plugin.hpp"

namespace fw::plugins {

inline constexpr std::string_view deep_link_event = "deep-link://new-url";

// The plugin's managed service.
class DeepLink {
  public:
    explicit DeepLink(AppHandle app) : app_(std::move(app)) {}

    // Subscribes `handler` to every later batch of opened URLs.
    EventId on_open_url(std::function<void(const std::vector<std::string>&)> handler) const;

  private:
    AppHandle app_;
};

[[nodiscard]] Plugin deep_link();

}  // namespace fw::plugins
