#pragma once
// Reading a command's arguments by key, with the page bridge's fixed error texts:
//   invalid args `<key>` for command `<command>`: <description>
// where the description says the key is missing, that the page sent raw bytes instead of an arguments object,
// or is the JSON reader's own text for a value of the wrong type. Keys a command does not read are ignored.

#include <cstdint>
#include <deque>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/ipc/page_call.hpp"

namespace fw::ipc {

[[nodiscard]] std::string invalid_args_text(std::string_view key, std::string_view command,
                                            std::string_view description);
[[nodiscard]] std::string missing_key_text(std::string_view command, std::string_view key);
[[nodiscard]] std::string bytes_payload_text(std::string_view command, std::string_view key);

class Args {
  public:
    // `call`, whose body is decoded, must outlive the reader. The command name in messages is the part after
    // '|' for plugin commands.
    explicit Args(const PageCall& call) noexcept;

    // A required key: missing, null-less wrong type, or a bytes payload give the argument error text.
    template <class T>
    [[nodiscard]] std::expected<T, std::string> get(std::string_view key) const {
        auto found = find(key);
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        if (*found == nullptr) {
            return std::unexpected(invalid_args_text(key, command_, missing_key_text(command_, key)));
        }
        return convert<T>(**found, key);
    }

    // An optional key: absent or null gives std::nullopt; a value of the wrong type is still an error.
    template <class T>
    [[nodiscard]] std::expected<std::optional<T>, std::string> get_optional(std::string_view key) const {
        auto found = find(key);
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        if (*found == nullptr || (*found)->is_null()) {
            return std::optional<T>{};
        }
        auto value = convert<T>(**found, key);
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        return std::optional<T>{std::move(*value)};
    }

    // A required byte-array key. Bytes that travelled beside the JSON (a Uint8Array or ArrayBuffer at this
    // top-level key) are handed over as they are, without a copy. A JSON array is checked element by element:
    // each item must be an integer from 0 to 255, anything else is an argument error naming the key. The
    // bytes stay valid while this reader and the call live.
    [[nodiscard]] std::expected<std::span<const std::uint8_t>, std::string> get_bytes(std::string_view key) const;

    [[nodiscard]] std::string_view command() const noexcept { return command_; }

  private:
    // The key's value, nullptr when the key is absent (or the arguments are not an object). Attached bytes
    // read as a JSON value become the plain array of integers the page's array stood for, made on first use.
    [[nodiscard]] std::expected<const Json*, std::string> find(std::string_view key) const;

    template <class T>
    [[nodiscard]] std::expected<T, std::string> convert(const Json& value, std::string_view key) const {
        try {
            return value.get<T>();
        } catch (const Json::exception& error) {
            return std::unexpected(invalid_args_text(key, command_, error.what()));
        }
    }

    // The reason every key read fails, when the arguments are a raw body or could not be read.
    [[nodiscard]] std::optional<std::string> body_error(std::string_view key) const;

    const DecodedBody& body_;
    std::string_view command_;
    mutable std::deque<std::vector<std::uint8_t>> decoded_bytes_;  // what get_bytes decoded from JSON arrays
    mutable std::deque<Json> materialised_;                        // attachments read as JSON values
};

}  // namespace fw::ipc
