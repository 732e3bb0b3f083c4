#pragma once
// Reading a page call's body: the transport's source of it is fetched and decoded once, after the call is
// judged and its command found, in time linear in its size. A call that gets no further is answered with its
// body unread, so refusing costs the same whatever the page sent.

#include <string>

#include "framework/core/ipc/page_call.hpp"

namespace fw::ipc {

// Fetches the body and reads it: JSON arguments (with their attachments), a raw body, or, when either fails,
// an unreadable body whose reason the command's argument error carries.
[[nodiscard]] DecodedBody read_body(BodySource& source);

[[nodiscard]] std::string unreadable_body_text();

}  // namespace fw::ipc
