// Loads the shell module and enters it. The program itself links only GIO (for the hand-over to a running
// instance); GTK, WebKit and the shell come with the module, so a second start never pays for loading them.

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "framework/core/app/fatal.hpp"
#include "framework/core/app/launch.hpp"
#include "framework/linux/module_folder.hpp"

namespace fw {

void run_shell_module() {
    const auto path = gtk::module_folder() / BRIVANT_SHELL_MODULE;
    // Local binding: nothing of the module (nor of the libraries it brings) is meant to be found by later loads.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        fatal_exit(std::string("error while running application: cannot load the shell: ") +
                   (why != nullptr ? why : path.string()));
    }
    using Entry = void (*)();
    auto* entry = reinterpret_cast<Entry>(dlsym(module, shell_module_entry));
    if (entry == nullptr) {
        fatal_exit(std::string("error while running application: the shell module has no ") + shell_module_entry);
    }
    entry();
    // The entry ends the process; should it ever come back, end here as the event loop would.
    std::exit(0);
}

}  // namespace fw
