#include "framework/linux/bridge/bridge_host.hpp"

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "framework/core/ipc/call_body.hpp"
#include "framework/linux/bridge/wire.hpp"
#include "framework/linux/gobject_ptr.hpp"
#include "framework/linux/module_folder.hpp"

namespace fw::gtk {
namespace {

struct Endpoint {
    std::string window_label;
    std::string webview_label;
    std::shared_ptr<CallTracker> calls;
    CallSink sink;
};

// An answer on its way from whichever thread gave it to the main loop, where it leaves for the page.
struct PendingAnswer {
    GObjectPtr<WebKitUserMessage> message;
    std::string json;
    bool ok;
};

gboolean send_answer(gpointer data) {
    const auto* answer = static_cast<const PendingAnswer*>(data);
    GVariant* params = g_variant_new(wire::answer_format, answer->ok, answer->json.c_str());
    webkit_user_message_send_reply(answer->message.get(),
                                   webkit_user_message_new(wire::answer_message, params));
    return G_SOURCE_REMOVE;
}

void free_answer(gpointer data) {
    delete static_cast<PendingAnswer*>(data);
}

std::string to_json_text(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The sink of a call's responder: the answer may come from a worker thread, and leaves for the page from
// the main loop.
Responder::Sink answer_sink(WebKitUserMessage* message) {
    return [message = GObjectPtr<WebKitUserMessage>::ref(message)](Answer answer) {
        const bool ok = answer.has_value();
        auto pending = std::make_unique<PendingAnswer>(
            PendingAnswer{.message = message, .json = to_json_text(ok ? *answer : answer.error()), .ok = ok});
        g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, send_answer, pending.release(), free_answer);
    };
}

// Unmaps a mapped body when the last reader of it is done.
struct Mapping {
    void* address;
    std::size_t size;
    Mapping(void* address_in, std::size_t size_in) noexcept : address(address_in), size(size_in) {}
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() { munmap(address, size); }
};

// A call's body as the message brought it: inline bytes or a memfd, left untouched until the call is granted
// and its command found. A call that gets no further drops it unread, which costs nothing whatever its size.
// Holds the message's fd list rather than the message, so that it may be let go on a worker thread.
class MessageBody final : public ipc::BodySource {
  public:
    MessageBody(WebKitUserMessage* message, guint32 kind, GVariantPtr attachments, GVariantPtr inline_body)
        : fds_(GObjectPtr<GUnixFDList>::ref(webkit_user_message_get_fd_list(message))),
          kind_(kind),
          attachments_(std::move(attachments)),
          inline_body_(std::move(inline_body)) {}

    [[nodiscard]] std::size_t size() const noexcept override {
        if (!in_memfd()) {
            return g_variant_get_size(inline_body_.get());
        }
        struct stat info {};
        const int fd = memfd();
        const bool known = fd >= 0 && fstat(fd, &info) == 0 && info.st_size >= 0;
        return known ? static_cast<std::size_t>(info.st_size) : 0;
    }

    [[nodiscard]] std::expected<ipc::FetchedBody, std::string> fetch() override {
        if (kind_ > wire::raw_fd) {
            return std::unexpected("the call's body is of an unknown kind");
        }
        auto body = in_memfd() ? map_memfd() : copy_inline();
        if (!body) {
            return body;
        }
        body->format =
            kind_ == wire::raw_inline || kind_ == wire::raw_fd ? ipc::BodyFormat::raw : ipc::BodyFormat::json;
        body->attachments = attachment_entries();
        return body;
    }

  private:
    [[nodiscard]] bool in_memfd() const noexcept { return kind_ == wire::json_fd || kind_ == wire::raw_fd; }

    // The message's own descriptor (still owned by its fd list), or -1.
    [[nodiscard]] int memfd() const noexcept {
        if (!fds_ || g_unix_fd_list_get_length(fds_.get()) < 1) {
            return -1;
        }
        return g_unix_fd_list_peek_fds(fds_.get(), nullptr)[0];
    }

    [[nodiscard]] std::vector<ipc::AttachmentEntry> attachment_entries() const {
        std::vector<ipc::AttachmentEntry> entries;
        GVariantIter iter;
        g_variant_iter_init(&iter, attachments_.get());
        GVariant* key = nullptr;
        guint64 size = 0;
        while (g_variant_iter_next(&iter, "(@ayt)", &key, &size)) {
            const GVariantPtr owned_key(key);
            gsize length = 0;
            const auto* text = static_cast<const char*>(g_variant_get_fixed_array(key, &length, 1));
            entries.push_back(ipc::AttachmentEntry{.key = std::string(text, length), .size = size});
        }
        return entries;
    }

    // An inline body is copied out of the message's parameters (it is at most wire::inline_body_limit).
    [[nodiscard]] std::expected<ipc::FetchedBody, std::string> copy_inline() const {
        gsize size = 0;
        const auto* bytes =
            static_cast<const std::uint8_t*>(g_variant_get_fixed_array(inline_body_.get(), &size, 1));
        auto storage = std::make_shared<std::vector<std::uint8_t>>(bytes, bytes + size);
        return ipc::FetchedBody{.format = ipc::BodyFormat::json,
                                .data = std::span<std::uint8_t>(*storage),
                                .attachments = {},
                                .storage = storage};
    }

    // Maps the memfd copy-on-write: nothing is copied up front, and the reader may rewrite JSON escapes in
    // place. Only a memfd sealed against shrinking and writing is mapped, so its pages cannot vanish or
    // change under the reader.
    [[nodiscard]] std::expected<ipc::FetchedBody, std::string> map_memfd() const {
        const int fd = memfd();
        constexpr int needed = F_SEAL_SHRINK | F_SEAL_WRITE;
        const int seals = fd >= 0 ? fcntl(fd, F_GET_SEALS) : -1;
        if (seals < 0 || (seals & needed) != needed) {
            return std::unexpected(ipc::unreadable_body_text());
        }
        const std::size_t length = size();
        if (length == 0) {
            return ipc::FetchedBody{};
        }
        void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
        if (address == MAP_FAILED) {
            return std::unexpected(ipc::unreadable_body_text());
        }
        auto storage = std::make_shared<Mapping>(address, length);
        return ipc::FetchedBody{.format = ipc::BodyFormat::json,
                                .data = std::span<std::uint8_t>(static_cast<std::uint8_t*>(address), length),
                                .attachments = {},
                                .storage = storage};
    }

    GObjectPtr<GUnixFDList> fds_;
    guint32 kind_;
    GVariantPtr attachments_;
    GVariantPtr inline_body_;
};

// Takes one call in: checks the message's shape, builds the PageCall with its caller (page kind included) and
// its body unread, tracks it so that it is settled exactly once, and hands it to the sink.
gboolean on_user_message(WebKitWebView* /*view*/, WebKitUserMessage* message, gpointer data) {
    if (g_strcmp0(webkit_user_message_get_name(message), wire::call_message) != 0) {
        return FALSE;
    }
    GVariant* params = webkit_user_message_get_parameters(message);
    if (params == nullptr || !g_variant_is_of_type(params, G_VARIANT_TYPE(wire::call_format))) {
        return FALSE;
    }
    auto* endpoint = static_cast<Endpoint*>(data);
    GVariant* name_bytes = nullptr;
    const char* url = nullptr;
    gboolean main_frame = FALSE;
    guint32 kind = 0;
    GVariant* attachments = nullptr;
    GVariant* body = nullptr;
    g_variant_get(params, "(@ay&sbu@a(ayt)@ay)", &name_bytes, &url, &main_frame, &kind, &attachments, &body);
    const GVariantPtr owned_name(name_bytes);
    GVariantPtr owned_attachments(attachments);
    GVariantPtr owned_body(body);
    // The name is judged as the whole byte sequence the web process sent, NULs and all.
    gsize name_size = 0;
    const auto* name = static_cast<const char*>(g_variant_get_fixed_array(name_bytes, &name_size, 1));

    PageCall call{
        .address = ipc::CommandAddress(std::string(name, name_size)),
        .caller = CallerInfo{.window_label = endpoint->window_label,
                             .webview_label = endpoint->webview_label,
                             .frame_url = url,
                             .is_main_frame = main_frame != FALSE,
                             .page_kind = page_kind_of(url)},
        .body = UnreadBody(std::make_unique<MessageBody>(message, kind, std::move(owned_attachments),
                                                         std::move(owned_body))),
        .responder = Responder(answer_sink(message)),
    };
    endpoint->calls->track(call.responder);
    endpoint->sink(std::move(call));
    return TRUE;
}

void free_endpoint(gpointer data, GClosure* /*closure*/) {
    delete static_cast<Endpoint*>(data);
}

void on_initialize_extensions(WebKitWebContext* context, gpointer data) {
    webkit_web_context_set_web_process_extensions_directory(context, static_cast<const char*>(data));
}

}  // namespace

void attach_bridge(WebKitWebView* view, std::string window_label, std::string webview_label,
                   std::shared_ptr<CallTracker> calls, CallSink sink) {
    auto* endpoint =
        new Endpoint{std::move(window_label), std::move(webview_label), std::move(calls), std::move(sink)};
    g_signal_connect_data(view, "user-message-received", G_CALLBACK(on_user_message), endpoint, free_endpoint,
                          GConnectFlags{});
}

void load_bridge_extension(WebKitWebContext* context, std::string directory) {
    // The web processes run in a sandbox that sees only system folders unless told otherwise.
    webkit_web_context_add_path_to_sandbox(context, directory.c_str(), TRUE);
    g_signal_connect_data(
        context, "initialize-web-process-extensions", G_CALLBACK(on_initialize_extensions),
        g_strdup(directory.c_str()), [](gpointer d, GClosure*) { g_free(d); }, GConnectFlags{});
}

std::string bridge_extension_directory() {
    return (module_folder() / web_extensions_folder).string();
}

}  // namespace fw::gtk
