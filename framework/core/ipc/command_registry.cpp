/*
 * Keeps plugin handlers in a map and hands out pointers to its entries.
 */
#include "framework/core/ipc/command_registry.hpp"

namespace fw::ipc {

bool CommandRegistry::add_plugin(std::string name, CallHandler handler) {
    return plugins_.try_emplace(std::move(name), std::move(handler)).second;
}

const CallHandler* CommandRegistry::plugin(std::string_view name) const noexcept {
    const auto it = plugins_.find(name);
    // A plugin registered with an empty handler reads as absent.
    return it == plugins_.end() || !it->second ? nullptr : &it->second;
}

}  // namespace fw::ipc
