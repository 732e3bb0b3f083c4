#pragma once
// Routing of one page call, in this order: the permission check, then the plugin or the shell's command
// handler, each answering with its fixed text when it cannot take the call. Every call is answered exactly
// once: by a refusal, by a "not found" text, or by the handler through the call's responder.

#include "framework/core/acl/authority.hpp"
#include "framework/core/ipc/call_body.hpp"
#include "framework/core/ipc/command_registry.hpp"
#include "framework/core/ipc/invoke.hpp"

namespace fw::ipc {

[[nodiscard]] std::string not_allowed_text(std::string_view command);
[[nodiscard]] std::string plugin_not_found_text(std::string_view plugin);
[[nodiscard]] std::string command_not_found_text(std::string_view command);

class Router {
  public:
    Router(acl::Authority authority, CommandRegistry registry) noexcept
        : authority_(authority), registry_(std::move(registry)) {}

    // A call as the transport received it, on the main thread: judged by its name and caller before its body
    // is looked at. A refused call is answered at once and its body dropped unread; a granted call's body is
    // read by `reader` and the call then routed. `reader` must keep this router alive until it answers.
    void receive(IncomingCall call, const BodyReader& reader) const noexcept;

    // The same for a call whose body is already read (main thread). Never throws: a handler that throws has
    // its call rejected by the responder.
    void receive(Invoke call) const noexcept;

    // The permission check alone, as receive makes it.
    [[nodiscard]] acl::Verdict judge(std::string_view command, const CallerInfo& caller) const noexcept;
    [[nodiscard]] acl::Verdict judge(const Invoke& call) const noexcept {
        return judge(call.address.name(), call.caller);
    }

  private:
    // A granted call to its plugin's or the shell's handler, by its address; "not found" when none takes it.
    void route_safely(Invoke& call) const noexcept;
    void route(Invoke& call) const;

    acl::Authority authority_;
    CommandRegistry registry_;
};

}  // namespace fw::ipc
