#pragma once
// The first steps of the process entry, taken before the shell itself is loaded. The linked backend defines
// them in its launcher, a small library that needs nothing but the platform's IPC: a second start that only
// hands its links to the running instance ends before GTK, the web engine or the rest of the shell are even
// loaded, and a first start loads them then.

#include <string_view>

namespace fw {

// When another instance of the application `identifier` already runs, hands it this process's arguments (the
// URLs to open, or else an activation) and returns true: the caller then ends with status 0. False when this
// process is the first (or the hand-over did not happen): start up as usual.
[[nodiscard]] bool hand_over_to_running_instance(std::string_view identifier);

// The C symbol through which the launcher enters the shell module: `extern "C" void brivant_shell_main()`,
// which does not return (its event loop ends the process).
inline constexpr const char* shell_module_entry = "brivant_shell_main";

// Loads the shell module (the framework, its backend and the shell, with every library they link) and runs
// its entry. A module that cannot be loaded is a fatal start-up failure (status 101).
[[noreturn]] void run_shell_module();

}  // namespace fw
