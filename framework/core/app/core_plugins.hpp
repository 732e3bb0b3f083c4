#pragma once
// The framework's own plugins, registered in front of the application's. Their commands are served
// through the page bridge; here they are the named, ordered values every application starts with.

#include <vector>

#include "framework/core/app/plugin.hpp"

namespace fw {

// path, event, window, webview, app, resources, image, menu, and the internal channel plugin.
[[nodiscard]] std::vector<Plugin> core_plugins();

// The plugins an application runs with, in order: the framework's own, then `registered` as the
// application registered them.
[[nodiscard]] std::vector<Plugin> with_core_plugins(std::vector<Plugin> registered);

}  // namespace fw
