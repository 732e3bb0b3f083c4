#pragma once
// The deep-link plugin: announces each request of the system to open links of the application's declared
// schemes (configuration: plugins."deep-link".desktop.schemes) as one application-wide event
// "deep-link://new-url", payload a JSON array of the serialised URLs. Links that do not parse, and links of
// any other scheme, are left out: only the application's own scheme is registered with the desktop, so
// nothing else is a link meant for it.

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
    DeepLink(AppHandle app, std::vector<std::string> schemes)
        : app_(std::move(app)), schemes_(std::move(schemes)) {}

    // Subscribes `handler` to every later batch of opened URLs.
    EventId on_open_url(std::function<void(const std::vector<std::string>&)> handler) const;

    // Emits one open request's links of the declared schemes; the others are dropped (a trace line each).
    void announce(const std::vector<std::string>& urls) const;

  private:
    AppHandle app_;
    std::vector<std::string> schemes_;  // lower case, as the URL parser gives a scheme
};

[[nodiscard]] Plugin deep_link();

}  // namespace fw::plugins
