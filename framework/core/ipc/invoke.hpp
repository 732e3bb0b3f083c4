#pragma once
// The shape of one page call as it travels from the transport through the permission check to a command,
// and the one-shot answer that goes back. Shared by the transport, the call pipeline and every command.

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

// Where a call came from. Filled by the transport from what the engine reports about the calling frame,
// never from anything the page script says about itself.
struct CallerInfo {
    std::string window_label;
    std::string webview_label;
    std::string frame_url;  // serialised URL of the calling frame
    bool is_main_frame = false;
    // Local (a page at the shell's asset address), remote, or an opaque-origin frame. Only the transport can
    // tell; the default grants nothing.
    PageKind page_kind = PageKind::opaque;
};

// Arguments that arrived but cannot be read as JSON (not JSON, or nested too deeply); `reason` says why. A
// command that reads any key of them answers with the argument error carrying the reason.
struct UnreadableBody {
    std::string reason;
};

// A call's arguments: a JSON value, or raw bytes when the page passed an ArrayBuffer, a typed array or an
// array as the whole argument value, or arguments that could not be read.
using InvokeBody = std::variant<Json, std::vector<std::uint8_t>, UnreadableBody>;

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

// Success value or error value of one call; every error the shell produces is a JSON string.
using Answer = std::expected<Json, Json>;

// What a command gives: its value, or the error text the page receives.
using CommandResult = std::expected<Json, std::string>;

// Answers one call exactly once. Move-only; a responder dropped without an answer rejects the call, so a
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

    void resolve(Json value) { answer(Answer{std::move(value)}); }
    void reject(std::string message) { answer(std::unexpected(Json(std::move(message)))); }
    void answer(Answer value) {
        if (auto sink = std::exchange(sink_, nullptr)) {
            (*sink)(std::move(value));
        }
    }
    [[nodiscard]] bool answered() const noexcept { return sink_ == nullptr; }

  private:
    void drop() { reject("command was dropped without an answer"); }
    std::unique_ptr<Sink> sink_;
};

// One page call on its way to a command.
struct Invoke {
    ipc::CommandAddress address;  // as the page sent it, e.g. "plugin:notification|notify"
    InvokeBody body;
    CallerInfo caller;
    Responder responder;
    ByteAttachments attachments = {};  // only beside a JSON object body
};

}  // namespace fw
