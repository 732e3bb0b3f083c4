// Loads the web engine module, which the build puts beside the shell module (in the build tree and once
// installed), and starts the engine from it.

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "framework/linux/web_engine.hpp"

namespace fw::gtk {
namespace {

std::expected<std::filesystem::path, std::string> engine_module_path() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&load_web_engine), &info) == 0 || info.dli_fname == nullptr) {
        return std::unexpected(std::string("cannot tell where the shell module is"));
    }
    return std::filesystem::path(info.dli_fname).parent_path() / BRIVANT_WEB_ENGINE_MODULE;
}

}  // namespace

std::expected<std::unique_ptr<WebEngine>, std::string> load_web_engine(const WebEngineSetup& setup) {
    const auto path = engine_module_path();
    if (!path) {
        return std::unexpected(path.error());
    }
    // Never unloaded: WebKit keeps threads and process-wide state for the life of the process.
    void* module = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        const char* why = dlerror();
        return std::unexpected("cannot load the web engine: " + (why != nullptr ? std::string(why) : path->string()));
    }
    using Entry = WebEngineFactory (*)();
    auto* entry = reinterpret_cast<Entry>(dlsym(module, web_engine_module_entry));
    if (entry == nullptr) {
        return std::unexpected(std::string("the web engine module has no ") + web_engine_module_entry);
    }
    return entry()(setup);
}

}  // namespace fw::gtk
