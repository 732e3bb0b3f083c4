#pragma once
// A page call whose body is already decoded, as commands and argument readers see it.

#include <string>
#include <utility>

#include "framework/core/ipc/page_call.hpp"

namespace fw::testing {

inline PageCall decoded_call(std::string name, BodyValue value, ByteAttachments attachments = {},
                             CallerInfo caller = {}, Responder responder = {}) {
    return PageCall{.address = ipc::CommandAddress(std::move(name)),
                    .caller = std::move(caller),
                    .body = DecodedBody{.value = std::move(value), .attachments = std::move(attachments)},
                    .responder = std::move(responder)};
}

}  // namespace fw::testing
