#pragma once
// Who answers which call: one call handler per registered plugin, plus one for the shell's own commands.
// The application builder fills it while plugins are registered (each entry wraps that plugin's
// fw::CommandHandler with the application); the router only reads it.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "framework/core/ipc/invoke.hpp"

namespace fw::ipc {

// Handles one call. Returns false, leaving the call's responder untouched, when it does not know the command;
// the router then answers "Command <name> not found". Returning true means the handler took the call: it
// answers now, or moves the responder into a task that answers later (a dropped responder rejects).
// Handlers find their command's name in call.address.command().
using CallHandler = std::function<bool(Invoke&)>;

class CommandRegistry {
  public:
    // False when a plugin of that name is already registered (the first registration stays).
    [[nodiscard]] bool add_plugin(std::string name, CallHandler handler);
    void set_app_handler(CallHandler handler) { app_handler_ = std::move(handler); }

    // nullptr when no plugin of that name is registered.
    [[nodiscard]] const CallHandler* plugin(std::string_view name) const noexcept;
    // nullptr when the shell installed no command handler.
    [[nodiscard]] const CallHandler* app_handler() const noexcept {
        return app_handler_ ? &app_handler_ : nullptr;
    }

  private:
    std::map<std::string, CallHandler, std::less<>> plugins_;
    CallHandler app_handler_;
};

}  // namespace fw::ipc
