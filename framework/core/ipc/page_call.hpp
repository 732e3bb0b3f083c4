#pragma once
// One page call, the one type it is from the bridge endpoint to its answer: its command address, its caller
// (with the page kind), its body (unread, then decoded) and the Responder that settles it exactly once.
// Shared by the bridge endpoint, the call pipeline and every command.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "framework/core/acl/page_origin.hpp"
#include "framework/core/ipc/command_name.hpp"

namespace fw {

using Json = nlohmann::json;

// Where a call came from. Filled by the bridge endpoint from what the engine reports about the calling
// frame, never from anything the page script says about itself.
struct CallerInfo {
    std::string window_label;
    std::string webview_label;
    std::string frame_url;  // serialised URL of the calling frame
    bool is_main_frame = false;
    // page_kind_of(frame_url) as the endpoint delivers the call; the default grants nothing.
    PageKind page_kind = PageKind::opaque;
};

// --- the body ----------------------------------------------------------------------------------------------

// Arguments that arrived but cannot be read as JSON (not JSON, or nested too deeply); `reason` says why. A
// command that reads any key of them answers with the argument error carrying the reason.
struct UnreadableBody {
    std::string reason;
};

// A raw body: the page passed an ArrayBuffer, a typed array or an array as the whole argument value.
using RawBody = std::vector<std::uint8_t>;

// A call's arguments once read: a JSON value, a raw body, or arguments that could not be read.
using BodyValue = std::variant<Json, RawBody, UnreadableBody>;

// Byte values that travelled beside the JSON arguments: a Uint8Array or ArrayBuffer at a top-level key of
// the arguments object arrives as raw bytes, not as a JSON array of numbers. The key is absent from the JSON.
struct ByteAttachment {
    std::string key;
    std::span<const std::uint8_t> bytes;  // points into `ByteAttachments::storage`
};

struct ByteAttachments {
    std::shared_ptr<const void> storage;  // keeps the memory the spans point into
    std::vector<ByteAttachment> items;

    [[nodiscard]] const ByteAttachment* find(std::string_view key) const noexcept {
        for (const auto& item : items) {
            if (item.key == key) {
                return &item;
            }
        }
        return nullptr;
    }
};

// A body read: its value and, beside a JSON object, its attachments.
struct DecodedBody {
    BodyValue value;
    ByteAttachments attachments = {};
};

namespace ipc {

enum class BodyFormat {
    json,  // JSON arguments, then the bytes of each attachment in order
    raw,   // the whole argument value was bytes
};

// An attachment's key and length; its bytes follow the JSON text and the attachments before it.
struct AttachmentEntry {
    std::string key;
    std::size_t size = 0;
};

// A body in memory, as the transport fetched it. `data` is writable (JSON is read in place) and stays valid
// while `storage` lives.
struct FetchedBody {
    BodyFormat format = BodyFormat::json;
    std::span<std::uint8_t> data;
    std::vector<AttachmentEntry> attachments;
    std::shared_ptr<void> storage;
};

// What a transport hands over for one call's body, not yet fetched: read_body (call_body.hpp) fetches and
// decodes it once the call is granted and its command found.
class BodySource {
  public:
    BodySource() = default;
    BodySource(const BodySource&) = delete;
    BodySource& operator=(const BodySource&) = delete;
    virtual ~BodySource() = default;

    // The body's size as sent; decides where it is read. Costs nothing.
    [[nodiscard]] virtual std::size_t size() const noexcept = 0;
    // Brings the body into memory; called at most once, from any thread. The error says why it could not.
    [[nodiscard]] virtual std::expected<FetchedBody, std::string> fetch() = 0;
};

}  // namespace ipc

// A body the pipeline has not read yet: the transport's source of it.
using UnreadBody = std::unique_ptr<ipc::BodySource>;

// --- the answer --------------------------------------------------------------------------------------------

// Success value or error value of one call; every error the shell produces is a JSON string.
using Answer = std::expected<Json, Json>;

// What a command gives: its value, or the error text the page receives.
using CommandResult = std::expected<Json, std::string>;

// Settles one call exactly once. Move-only; a responder dropped without an answer rejects the call, so a
// page's promise can never hang because a handler forgot it.
class Responder {
  public:
    using Sink = std::function<void(Answer)>;

    Responder() = default;
    explicit Responder(Sink sink) : sink_(std::make_unique<Sink>(std::move(sink))) {}
    Responder(Responder&&) noexcept = default;
    Responder& operator=(Responder&& other) noexcept {
        if (this != &other) {
            drop();
            sink_ = std::move(other.sink_);
        }
        return *this;
    }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    ~Responder() { drop(); }

    void resolve(Json value) { settle(Answer{std::move(value)}); }
    void reject(std::string message) { settle(std::unexpected(Json(std::move(message)))); }
    void settle(Answer answer) {
        if (auto sink = std::exchange(sink_, nullptr)) {
            (*sink)(std::move(answer));
        }
    }
    [[nodiscard]] bool settled() const noexcept { return sink_ == nullptr; }

  private:
    void drop() { reject("command was dropped without an answer"); }
    std::unique_ptr<Sink> sink_;
};

// --- the call ----------------------------------------------------------------------------------------------

// One page call. Its body is an UnreadBody as the bridge endpoint delivers it, and a DecodedBody once the
// pipeline has read it (after the judge let it through and its command was found): `body.index()` tells,
// decoded() reads the second. Commands only ever see decoded calls.
struct PageCall {
    ipc::CommandAddress address;  // as the page sent it, e.g. "plugin:notification|notify"
    CallerInfo caller;
    std::variant<UnreadBody, DecodedBody> body;
    Responder responder;

    [[nodiscard]] bool body_decoded() const noexcept { return std::holds_alternative<DecodedBody>(body); }
    [[nodiscard]] const DecodedBody& decoded() const { return std::get<DecodedBody>(body); }
};

}  // namespace fw
