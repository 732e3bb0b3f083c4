// The shell module's entry, which the program's launcher finds by name once it has loaded the module.
#include "src/lib.hpp"

extern "C" [[gnu::visibility("default")]] void brivant_shell_main() {
    app_lib::run();
}
