#include <string_view>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/commands/core_commands.hpp"

namespace fw {

CommandHandler app_commands() {
    return [](AppHandle& app, Invoke& call) {
        const std::string_view command = call.address.command();
        const AppConfig& config = app.config();
        if (command == "name") {
            call.responder.resolve(config.product_name);
        } else if (command == "version") {
            call.responder.resolve(config.version.to_string());
        } else if (command == "identifier") {
            call.responder.resolve(config.identifier);
        } else if (command == "framework_version") {
            call.responder.resolve(BRIVANT_FRAMEWORK_VERSION);
        } else if (command == "bundle_type") {
            // A Linux build does not know which package format installed it.
            call.responder.resolve(nullptr);
        } else if (command == "supports_multiple_windows") {
            // Every configured window gets its own native window on the desktop.
            call.responder.resolve(true);
        } else {
            return false;
        }
        return true;
    };
}

}  // namespace fw
