/*
 * Turns one decoded page call into argument reads by key, with each failure returned as error
 * text. A read first asks body_error whether the body can be read by key at all, then looks among
 * the attachments, and only then in the JSON object. Values built along the way go into the
 * reader's deques, so the pointers and spans handed out outlast the read that made them.
 */
#include "framework/core/ipc/args.hpp"

#include <fmt/format.h>

namespace fw::ipc {

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view description) {
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command, description);
}

std::string missing_key_text(std::string_view command, std::string_view key) {
    return fmt::format("command {} missing required key {}", command, key);
}

std::string bytes_payload_text(std::string_view command, std::string_view key) {
    return fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                       command, key);
}

Args::Args(const PageCall& call) noexcept : body_(call.decoded()), command_(call.address.command()) {}

std::expected<std::span<const std::uint8_t>, std::string> Args::get_bytes(std::string_view key) const {
    if (auto error = body_error(key)) {
        return std::unexpected(std::move(*error));
    }
    // Looked up before find, which would expand the same bytes into a JSON array of numbers.
    if (const auto* attached = body_.attachments.find(key)) {
        return attached->bytes;
    }
    auto found = find(key);
    if (!found) {
        return std::unexpected(std::move(found.error()));
    }
    if (*found == nullptr) {
        return std::unexpected(invalid_args_text(key, command_, missing_key_text(command_, key)));
    }
    const Json& value = **found;
    // A JSON null counts as present, so it fails here with "invalid type: null" and not as a
    // missing key.
    if (!value.is_array()) {
        return std::unexpected(invalid_args_text(
            key, command_, fmt::format("invalid type: {}, expected an array of bytes", value.type_name())));
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size());
    for (std::size_t index = 0; index < value.size(); ++index) {
        const Json& item = value[index];
        // The type test comes first, so -1 and 1.0 are refused before the conversion, and 256 by
        // the range.
        const bool is_byte = item.is_number_unsigned() && item.get<std::uint64_t>() <= 255;
        if (!is_byte) {
            // The replace handler keeps dump from throwing when the item is a string with invalid
            // UTF-8.
            return std::unexpected(invalid_args_text(
                key, command_,
                fmt::format("invalid value at index {}: {}, expected an integer from 0 to 255", index,
                            item.dump(-1, ' ', false, Json::error_handler_t::replace))));
        }
        bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
    }
    // Appending to a deque leaves its existing elements in place, so spans returned earlier stay
    // valid.
    return std::span<const std::uint8_t>(decoded_bytes_.emplace_back(std::move(bytes)));
}

std::optional<std::string> Args::body_error(std::string_view key) const {
    if (std::holds_alternative<RawBody>(body_.value)) {
        return invalid_args_text(key, command_, bytes_payload_text(command_, key));
    }
    if (const auto* unreadable = std::get_if<UnreadableBody>(&body_.value)) {
        return invalid_args_text(key, command_, unreadable->reason);
    }
    return std::nullopt;
}

std::expected<const Json*, std::string> Args::find(std::string_view key) const {
    if (auto error = body_error(key)) {
        return std::unexpected(std::move(*error));
    }
    if (const auto* attached = body_.attachments.find(key)) {
        Json& array = materialised_.emplace_back(Json::array());
        auto& items = array.get_ref<Json::array_t&>();
        items.reserve(attached->bytes.size());
        for (const std::uint8_t byte : attached->bytes) {
            items.emplace_back(byte);
        }
        return &array;
    }
    // body_error has already ruled out the other two alternatives, so std::get cannot throw here.
    const auto& json = std::get<Json>(body_.value);
    if (!json.is_object()) {
        return nullptr;
    }
    const auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

}  // namespace fw::ipc
