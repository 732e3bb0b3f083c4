#pragma once
// The shell's assembly: plugins, command handler and setup hook on the framework's builder, the
// application context built on its own thread, then the event loop.

namespace app_lib {

// Assembles and runs the shell. Does not return: the event loop ends the process, and a fatal
// start-up failure exits with status 101.
[[noreturn]] void run();

}  // namespace app_lib
