#include "framework/core/ipc/router.hpp"

#include <fmt/format.h>

#include <optional>

#include "framework/core/url/url.hpp"

namespace fw::ipc {

std::string not_allowed_text(std::string_view command) {
    return fmt::format("Command {} not allowed by ACL", command);
}

std::string plugin_not_found_text(std::string_view plugin) {
    return fmt::format("plugin {} not found", plugin);
}

std::string command_not_found_text(std::string_view command) {
    return fmt::format("Command {} not found", command);
}

acl::Verdict Router::judge(std::string_view command, const CallerInfo& caller) const noexcept {
    // The frame URL is parsed here, from the transport's report, never from text the page supplies; a URL
    // that does not parse matches no remote pattern.
    std::optional<Url> url;
    if (caller.page_kind == PageKind::remote) {
        if (auto parsed = parse_url(caller.frame_url)) {
            url = std::move(*parsed);
        }
    }
    return authority_.judge(acl::Request{
        .command = command,
        .window_label = caller.window_label,
        .webview_label = caller.webview_label,
        .page = PageOrigin{.kind = caller.page_kind, .url = url ? &*url : nullptr},
    });
}

void Router::receive(IncomingCall call, const BodyReader& reader) const noexcept {
    if (!judge(call.address.name(), call.caller).proceeds()) {
        call.responder.reject(not_allowed_text(call.address.name()));
        return;  // the body goes unread
    }
    try {
        reader.read(std::move(call.body),
                    [this, address = std::move(call.address), caller = std::move(call.caller),
                     responder = std::move(call.responder)](DecodedBody& body) mutable {
                        Invoke granted{.address = std::move(address),
                                       .body = std::move(body.body),
                                       .caller = std::move(caller),
                                       .responder = std::move(responder),
                                       .attachments = std::move(body.attachments)};
                        route_safely(granted);
                        // What the command left of the body goes back to the reader to be freed.
                        body.body = std::move(granted.body);
                        body.attachments = std::move(granted.attachments);
                    });
    } catch (
        ...) {  // NOLINT(bugprone-empty-catch): a call whose body could not be handed over rejects as dropped
    }
}

void Router::receive(Invoke call) const noexcept {
    if (!judge(call).proceeds()) {
        call.responder.reject(not_allowed_text(call.address.name()));
        return;
    }
    route_safely(call);
    // `call` ends here: a responder nobody answered or took rejects the page's promise.
}

void Router::route_safely(Invoke& call) const noexcept {
    try {
        route(call);
    } catch (...) {  // NOLINT(bugprone-empty-catch): the call's responder rejects a call left unanswered
    }
}

void Router::route(Invoke& call) const {
    const CommandAddress& address = call.address;
    const CallHandler* handler =
        address.is_plugin() ? registry_.plugin(address.plugin()) : registry_.app_handler();
    if (handler == nullptr && address.is_plugin()) {
        call.responder.reject(plugin_not_found_text(address.plugin()));
        return;
    }
    if (handler == nullptr || !(*handler)(call)) {
        call.responder.reject(command_not_found_text(address.command()));
    }
}

}  // namespace fw::ipc
