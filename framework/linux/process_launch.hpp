#pragma once
// What the process was started with, read back from the kernel. The entry point takes no arguments, and GTK
// takes the launcher's startup-notification variables out of the environment as soon as it is loaded, so both
// are read from /proc/self, which keeps them as they were at exec.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::gtk {

// argv as the process was started with it, the program first.
[[nodiscard]] std::vector<std::string> process_arguments();

// The value `name` had in the environment the process was started with; nullopt when it was not set.
[[nodiscard]] std::optional<std::string> launch_environment(std::string_view name);

}  // namespace fw::gtk
