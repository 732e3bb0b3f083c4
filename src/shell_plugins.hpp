#pragma once
// The shell's plugins in registration order: one list for the program (lib.cpp) and the build-time command
// check, which holds them against the permission set.

#include <vector>

#include "framework/core/app/plugin.hpp"

namespace app_lib {

// The opener, the deep-link plugin, the notification plugin, the dialog plugin and "brivant-external-links".
[[nodiscard]] std::vector<fw::Plugin> shell_plugins();

// The "brivant-external-links" plugin: a navigation hook and nothing else.
[[nodiscard]] fw::Plugin external_links_plugin();

}  // namespace app_lib
