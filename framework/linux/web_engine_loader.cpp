// Loads the web engine module from the module folder and starts the engine from it.

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "framework/linux/module_folder.hpp"
#include "framework/linux/web_engine.hpp"

namespace fw::gtk {

std::expected<std::unique_ptr<WebEngine>, std::string> load_web_engine(const WebEngineSetup& setup) {
    const auto path = module_folder() / BRIVANT_WEB_ENGINE_MODULE;
    // Never unloaded: WebKit keeps threads and process-wide state for the life of the process.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        const char* why = dlerror();
        return std::unexpected("cannot load the web engine: " +
                               (why != nullptr ? std::string(why) : path.string()));
    }
    using Entry = WebEngineFactory (*)();
    auto* entry = reinterpret_cast<Entry>(dlsym(module, web_engine_module_entry));
    if (entry == nullptr) {
        return std::unexpected(std::string("the web engine module has no ") + web_engine_module_entry);
    }
    return entry()(setup);
}

}  // namespace fw::gtk
