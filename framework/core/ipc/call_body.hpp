#pragma once
// A page call's body between the transport and the command: received but unread until the call is judged.
// A refused call's body is dropped unread, so refusing costs the same whatever the page sent; a granted
// call's body is read once, by `read_body`, in time linear in its size.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/core/ipc/invoke.hpp"

namespace fw::ipc {

enum class BodyFormat {
    json,   // JSON arguments, then the bytes of each attachment in order
    bytes,  // the whole argument value was bytes
};

// An attachment's key and length; its bytes follow the JSON text and the attachments before it.
struct AttachmentEntry {
    std::string key;
    std::size_t size = 0;
};

// A body in memory, as the transport took it in. `data` is writable (JSON is read in place) and stays valid
// while `storage` lives.
struct ReceivedBody {
    BodyFormat format = BodyFormat::json;
    std::span<std::uint8_t> data;
    std::vector<AttachmentEntry> attachments;
    std::shared_ptr<void> storage;
};

// What a transport hands over for one call: the body, not yet taken in.
class BodySource {
  public:
    BodySource() = default;
    BodySource(const BodySource&) = delete;
    BodySource& operator=(const BodySource&) = delete;
    virtual ~BodySource() = default;

    // The body's size as sent; decides where it is read. Costs nothing.
    [[nodiscard]] virtual std::size_t size() const noexcept = 0;
    // Takes the body in; called at most once, from any thread. The error says why it could not be.
    [[nodiscard]] virtual std::expected<ReceivedBody, std::string> receive() = 0;
};

struct DecodedBody {
    InvokeBody body;
    ByteAttachments attachments;
};

// Takes the body in and reads it: JSON arguments (with their attachments), raw bytes, or, when either fails,
// an unreadable body whose reason the command's argument error carries.
[[nodiscard]] DecodedBody read_body(BodySource& source);

// A body already in memory (tests, and transports that receive whole messages).
class MemoryBodySource final : public BodySource {
  public:
    MemoryBodySource(BodyFormat format, std::vector<std::uint8_t> data,
                     std::vector<AttachmentEntry> attachments = {});
    [[nodiscard]] std::size_t size() const noexcept override;
    [[nodiscard]] std::expected<ReceivedBody, std::string> receive() override;

  private:
    BodyFormat format_;
    std::shared_ptr<std::vector<std::uint8_t>> data_;
    std::vector<AttachmentEntry> attachments_;
};

// A page call as the transport received it: name and caller known, body unread.
struct IncomingCall {
    CommandAddress address;  // read by the transport as the call entered
    CallerInfo caller;
    std::unique_ptr<BodySource> body;
    Responder responder;
};

[[nodiscard]] std::string unreadable_body_text();

}  // namespace fw::ipc
