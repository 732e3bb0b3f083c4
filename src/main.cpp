// Process entry of the Brivant shell. A second start hands its links to the running instance and ends, with
// nothing loaded but GIO; a first start loads the shell module and runs app_lib::run there.
#include "app_config.hpp"
#include "framework/core/app/launch.hpp"

int main() {
    if (fw::hand_over_to_running_instance(app_lib::generated::identifier)) {
        return 0;
    }
    fw::run_shell_module();
}
