// The web engine module's entry, which the shell finds by name once it has loaded the module.
#include "framework/linux/web/webkit_engine.hpp"

extern "C" [[gnu::visibility("default")]] fw::gtk::WebEngineFactory brivant_web_engine_factory() {
    return &fw::gtk::start_webkit_engine;
}
