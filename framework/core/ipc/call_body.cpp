#include "framework/core/ipc/call_body.hpp"

#include <utility>

#include "framework/core/ipc/json_arguments.hpp"

namespace fw::ipc {
namespace {

DecodedBody unreadable(std::string reason) {
    return DecodedBody{.body = UnreadableBody{std::move(reason)}, .attachments = {}};
}

DecodedBody read_json(ReceivedBody received) {
    // The attachments fill the tail of the body; what precedes them is the JSON text.
    std::size_t attached = 0;
    for (const auto& entry : received.attachments) {
        if (entry.size > received.data.size() - attached) {
            return unreadable(unreadable_body_text());
        }
        attached += entry.size;
    }
    const std::size_t json_size = received.data.size() - attached;
    auto text = std::span<char>(reinterpret_cast<char*>(received.data.data()), json_size);
    auto json = read_json_arguments(text);
    if (!json) {
        return unreadable(std::move(json.error()));
    }
    ByteAttachments attachments;
    if (json->is_object() && !received.attachments.empty()) {
        std::size_t offset = json_size;
        for (auto& entry : received.attachments) {
            const auto bytes = std::span<const std::uint8_t>(received.data.subspan(offset, entry.size));
            attachments.items.push_back(ByteAttachment{.key = std::move(entry.key), .bytes = bytes});
            offset += entry.size;
        }
        attachments.storage = std::move(received.storage);
    }
    return DecodedBody{.body = std::move(*json), .attachments = std::move(attachments)};
}

}  // namespace

std::string unreadable_body_text() {
    return "the call's body could not be read";
}

DecodedBody read_body(BodySource& source) {
    auto received = source.receive();
    if (!received) {
        return unreadable(std::move(received.error()));
    }
    if (received->format == BodyFormat::bytes) {
        return DecodedBody{.body = std::vector<std::uint8_t>(received->data.begin(), received->data.end()),
                           .attachments = {}};
    }
    return read_json(std::move(*received));
}

MemoryBodySource::MemoryBodySource(BodyFormat format, std::vector<std::uint8_t> data,
                                   std::vector<AttachmentEntry> attachments)
    : format_(format),
      data_(std::make_shared<std::vector<std::uint8_t>>(std::move(data))),
      attachments_(std::move(attachments)) {}

std::size_t MemoryBodySource::size() const noexcept {
    return data_->size();
}

std::expected<ReceivedBody, std::string> MemoryBodySource::receive() {
    return ReceivedBody{.format = format_,
                        .data = std::span<std::uint8_t>(*data_),
                        .attachments = std::move(attachments_),
                        .storage = data_};
}

}  // namespace fw::ipc
