/*
 * Fetches a call's body once and sorts it into JSON with attachments, raw bytes or an unreadable
 * body. Failures on the way become a reason inside the result, so the caller gets a DecodedBody
 * either way.
 */
#include "framework/core/ipc/call_body.hpp"

#include <utility>

#include "framework/core/ipc/json_arguments.hpp"

namespace fw::ipc {
namespace {

DecodedBody unreadable(std::string reason) {
    return DecodedBody{.value = UnreadableBody{std::move(reason)}};
}

DecodedBody read_json(FetchedBody fetched) {
    // The attachments fill the tail of the body; what precedes them is the JSON text.
    std::size_t attached = 0;
    for (const auto& entry : fetched.attachments) {
        // Compared by subtraction: attached never exceeds the data size, so nothing wraps, whereas
        // adding a huge entry.size could overflow.
        if (entry.size > fetched.data.size() - attached) {
            return unreadable(unreadable_body_text());
        }
        attached += entry.size;
    }
    const std::size_t json_size = fetched.data.size() - attached;
    auto text = std::span<char>(reinterpret_cast<char*>(fetched.data.data()), json_size);
    auto json = read_json_arguments(text);
    if (!json) {
        return unreadable(std::move(json.error()));
    }
    ByteAttachments attachments;
    if (json->is_object() && !fetched.attachments.empty()) {
        // Attachments lie in list order after the JSON: in 100 bytes with entries of 30 and 20,
        // the JSON takes 50 and the spans start at 50 and 80.
        std::size_t offset = json_size;
        for (auto& entry : fetched.attachments) {
            const auto bytes = std::span<const std::uint8_t>(fetched.data.subspan(offset, entry.size));
            attachments.items.push_back(ByteAttachment{.key = std::move(entry.key), .bytes = bytes});
            offset += entry.size;
        }
        // The spans point into this memory, so its ownership has to travel with them.
        attachments.storage = std::move(fetched.storage);
    }
    return DecodedBody{.value = std::move(*json), .attachments = std::move(attachments)};
}

}  // namespace

std::string unreadable_body_text() {
    return "the call's body could not be read";
}

DecodedBody read_body(BodySource& source) {
    auto fetched = source.fetch();
    if (!fetched) {
        return unreadable(std::move(fetched.error()));
    }
    if (fetched->format == BodyFormat::raw) {
        // Copied out of the transport's memory: the command keeps the value as long as it likes.
        return DecodedBody{.value = RawBody(fetched->data.begin(), fetched->data.end())};
    }
    return read_json(std::move(*fetched));
}

}  // namespace fw::ipc
