// Web-process half of the page bridge. Loaded by every web process of the shell; it gives each frame's main
// script world a native `post(name, kind, body, attachments)` (as the non-enumerable global named by
// page_globals::transport, which the page API script takes and removes) and forwards calls to the shell with
// the calling frame's identity as WebKit reports it — never as the page describes itself.

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <jsc/jsc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <webkit/webkit-web-process-extension.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/ipc/lone_surrogates.hpp"
#include "framework/js/page_globals.hpp"
#include "framework/linux/bridge/wire.hpp"

namespace {

// Per-process state, owned by the extension for the life of the web process.
struct ExtensionState {
    WebKitScriptWorld* identity_world;  // an isolated world whose globals page scripts cannot touch
};

// Ties one document's `post` to the frame it was created in.
struct FrameBinding {
    ExtensionState* state;
    WebKitWebPage* page;
    WebKitFrame* frame;
    int origin_verdict;  // -1 unknown, 0 the document's origin is not its URL's own origin, 1 it is
};

void free_binding(gpointer data) {
    auto* binding = static_cast<FrameBinding*>(data);
    g_object_unref(binding->frame);
    g_object_unref(binding->page);
    delete binding;
}

// A call waiting for the shell's answer; holds the promise's settle functions.
struct PendingCall {
    JSCValue* resolve = nullptr;
    JSCValue* reject = nullptr;
};

void settle(PendingCall* call, bool ok, JSCValue* value) {
    JSCValue* settle_fn = ok ? call->resolve : call->reject;
    // What the settle function returns is of no use; only its reference is dropped.
    if (JSCValue* returned = jsc_value_function_call(settle_fn, JSC_TYPE_VALUE, value, G_TYPE_NONE)) {
        g_object_unref(returned);
    }
    g_object_unref(call->resolve);
    g_object_unref(call->reject);
    delete call;
}

void reject_with_text(PendingCall* call, std::string_view text) {
    std::string owned(text);
    g_autoptr(JSCValue) value = jsc_value_new_string(jsc_value_get_context(call->reject), owned.c_str());
    settle(call, false, value);
}

void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<PendingCall*>(data);
    g_autoptr(GError) error = nullptr;
    g_autoptr(WebKitUserMessage) answer =
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
    if (answer == nullptr) {
        reject_with_text(call,
                         std::string("page bridge unavailable: ") + (error ? error->message : "no answer"));
        return;
    }
    GVariant* params = webkit_user_message_get_parameters(answer);
    if (params == nullptr || !g_variant_is_of_type(params, G_VARIANT_TYPE(fw::gtk::wire::answer_format))) {
        reject_with_text(call, "page bridge: malformed answer");
        return;
    }
    gboolean ok = FALSE;
    const char* json = nullptr;
    g_variant_get(params, "(b&s)", &ok, &json);
    g_autoptr(JSCValue) value = jsc_value_new_from_json(jsc_value_get_context(call->resolve), json);
    if (value == nullptr) {
        reject_with_text(call, "page bridge: malformed answer");
        return;
    }
    settle(call, ok != FALSE, value);
}

void capture_settlers(JSCValue* resolve, JSCValue* reject, gpointer data) {
    auto* call = static_cast<PendingCall*>(data);
    call->resolve = JSC_VALUE(g_object_ref(resolve));
    call->reject = JSC_VALUE(g_object_ref(reject));
}

// The URL the shell may judge the frame by: its document URL when the document's origin is that URL's own
// origin. A sandboxed document (opaque origin) or one that inherited its origin (about:blank, srcdoc) gets ""
// and so matches no grant. Read from an isolated world, where page scripts cannot replace `origin`.
std::string trusted_frame_url(FrameBinding* binding) {
    const char* uri = webkit_frame_get_uri(binding->frame);
    if (uri == nullptr) {
        return {};
    }
    if (binding->origin_verdict < 0) {
        g_autoptr(JSCContext) isolated =
            webkit_frame_get_js_context_for_script_world(binding->frame, binding->state->identity_world);
        g_autoptr(JSCValue) verdict = jsc_context_evaluate(
            isolated,
            "(() => { try { return self.origin !== 'null' &&"
            " self.origin === location.protocol + '//' + location.host; } catch (e) { return false; } })()",
            -1);
        binding->origin_verdict = jsc_value_to_boolean(verdict) ? 1 : 0;
    }
    return binding->origin_verdict == 1 ? std::string(uri) : std::string();
}

// A stretch of memory that goes into the body as it is.
struct Segment {
    const void* data;
    gsize size;
};

gsize total_size(const std::vector<Segment>& segments) {
    gsize total = 0;
    for (const auto& segment : segments) {
        total += segment.size;
    }
    return total;
}

bool write_all(int fd, const Segment& segment) {
    auto* bytes = static_cast<const char*>(segment.data);
    gsize written = 0;
    while (written < segment.size) {
        ssize_t n = write(fd, bytes + written, segment.size - written);
        if (n <= 0) {
            return false;
        }
        written += static_cast<gsize>(n);
    }
    return true;
}

// Copies a large body into a sealed memfd so it crosses the process boundary without the serialiser: one copy
// of each segment on this side, straight from the page's own memory.
GUnixFDList* body_in_memfd(const std::vector<Segment>& segments) {
    int fd = memfd_create("brivant-bridge-body", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        return nullptr;
    }
    for (const auto& segment : segments) {
        if (!write_all(fd, segment)) {
            close(fd);
            return nullptr;
        }
    }
    // The shell maps the body only when it is sealed against shrinking and writing.
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        close(fd);
        return nullptr;
    }
    return g_unix_fd_list_new_from_array(&fd, 1);  // takes the fd
}

GBytes* body_inline(const std::vector<Segment>& segments) {
    if (segments.size() == 1) {
        return g_bytes_new(segments.front().size > 0 ? segments.front().data : nullptr,
                           segments.front().size);
    }
    GByteArray* joined = g_byte_array_sized_new(static_cast<guint>(total_size(segments)));
    for (const auto& segment : segments) {
        g_byte_array_append(joined, static_cast<const guint8*>(segment.data),
                            static_cast<guint>(segment.size));
    }
    return g_byte_array_free_to_bytes(joined);
}

// The UTF-8 text of a page string, whole: NULs kept, an unpaired surrogate as U+FFFD. Taken from JSON of the
// string (where the engine escapes NULs and lone surrogates), so no C-string or strict conversion on the way
// can cut it short.
std::string page_text(JSCValue* string) {
    g_autofree char* literal = jsc_value_to_json(string, 0);
    if (literal == nullptr) {
        return {};
    }
    std::string json(literal);
    fw::ipc::replace_lone_surrogate_escapes(json);
    const auto value = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    return value.is_string() ? value.get_ref<const std::string&>() : std::string();
}

GVariant* utf8_bytes(const std::string& text) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1);
}

JSCValue* throw_type_error(JSCContext* context, const char* text) {
    jsc_context_throw_with_name(context, "TypeError", text);
    return jsc_value_new_undefined(context);
}

// The bytes of a Uint8Array or ArrayBuffer, in place; false for anything else.
bool byte_view(JSCValue* value, Segment& segment) {
    if (jsc_value_is_typed_array(value) && jsc_value_typed_array_get_type(value) == JSC_TYPED_ARRAY_UINT8) {
        segment.data = jsc_value_typed_array_get_data(value, nullptr);
        segment.size = jsc_value_typed_array_get_size(value);
        return true;
    }
    if (jsc_value_is_array_buffer(value)) {
        gsize size = 0;
        segment.data = jsc_value_array_buffer_get_data(value, &size);
        segment.size = size;
        return true;
    }
    return false;
}

// Reads `attachments` ([[key, bytes], ...]) into the wire's "a(ayt)" and the body's segments. The keys are
// converted first, so that no other engine call comes between taking the byte views and copying them out.
bool read_attachments(JSCValue* attachments, GVariantBuilder* entries, std::vector<Segment>& segments) {
    if (attachments == nullptr || jsc_value_is_undefined(attachments) || jsc_value_is_null(attachments)) {
        return true;
    }
    if (!jsc_value_is_array(attachments)) {
        return false;
    }
    g_autoptr(JSCValue) length_value = jsc_value_object_get_property(attachments, "length");
    const auto count = static_cast<guint>(jsc_value_to_double(length_value));
    std::vector<std::string> keys;
    g_autoptr(GPtrArray) values = g_ptr_array_new_with_free_func(g_object_unref);
    for (guint index = 0; index < count; ++index) {
        g_autoptr(JSCValue) pair = jsc_value_object_get_property_at_index(attachments, index);
        g_autoptr(JSCValue) key = jsc_value_object_get_property_at_index(pair, 0);
        if (!jsc_value_is_string(key)) {
            return false;
        }
        keys.push_back(page_text(key));
        g_ptr_array_add(values, jsc_value_object_get_property_at_index(pair, 1));
    }
    for (guint index = 0; index < count; ++index) {
        Segment segment{};
        if (!byte_view(static_cast<JSCValue*>(values->pdata[index]), segment)) {
            return false;
        }
        g_variant_builder_add(entries, "(@ayt)", utf8_bytes(keys[index]), static_cast<guint64>(segment.size));
        segments.push_back(segment);
    }
    // The views stay alive with the page's arguments until the call has been copied out.
    return true;
}

// post(name: string, kind: "json" | "raw", body: string | Uint8Array, attachments?: [string, Uint8Array |
// ArrayBuffer][]) → Promise
JSCValue* on_post(GPtrArray* args, gpointer data) {
    auto* binding = static_cast<FrameBinding*>(data);
    JSCContext* context = jsc_context_get_current();
    if (args->len < 3) {
        return throw_type_error(context, "post(name, kind, body) needs three arguments");
    }
    auto* name_value = static_cast<JSCValue*>(args->pdata[0]);
    auto* kind_value = static_cast<JSCValue*>(args->pdata[1]);
    auto* body_value = static_cast<JSCValue*>(args->pdata[2]);
    auto* attachments_value = args->len > 3 ? static_cast<JSCValue*>(args->pdata[3]) : nullptr;
    if (!jsc_value_is_string(name_value) || !jsc_value_is_string(kind_value)) {
        return throw_type_error(context, "post: name and kind must be strings");
    }
    const std::string name = page_text(name_value);
    g_autofree char* kind = jsc_value_to_string(kind_value);
    const bool is_raw = std::strcmp(kind, "raw") == 0;

    // A function kept from an earlier document of this frame must not borrow the frame's current identity.
    g_autoptr(JSCContext) frame_context =
        webkit_frame_get_js_context_for_script_world(binding->frame, webkit_script_world_get_default());
    std::string url = frame_context == context ? trusted_frame_url(binding) : std::string();

    g_autoptr(GBytes) json_text = nullptr;
    std::vector<Segment> segments;
    GVariantBuilder entries;
    g_variant_builder_init(&entries, G_VARIANT_TYPE("a(ayt)"));
    if (is_raw) {
        Segment segment{};
        if (!jsc_value_is_typed_array(body_value) || !byte_view(body_value, segment)) {
            g_variant_builder_clear(&entries);
            return throw_type_error(context, "post: a raw body must be a Uint8Array");
        }
        segments.push_back(segment);
    } else {
        if (!jsc_value_is_string(body_value)) {
            g_variant_builder_clear(&entries);
            return throw_type_error(context, "post: a json body must be a string");
        }
        json_text = jsc_value_to_string_as_bytes(body_value);
        gsize size = 0;
        const void* text = g_bytes_get_data(json_text, &size);
        segments.push_back(Segment{text, size});
        if (!read_attachments(attachments_value, &entries, segments)) {
            g_variant_builder_clear(&entries);
            return throw_type_error(context,
                                    "post: attachments must be [key, Uint8Array | ArrayBuffer] pairs");
        }
    }

    g_autoptr(GBytes) body = nullptr;
    g_autoptr(GUnixFDList) fd_list = nullptr;
    unsigned wire_kind = is_raw ? fw::gtk::wire::raw_inline : fw::gtk::wire::json_inline;
    if (total_size(segments) > fw::gtk::wire::inline_body_limit &&
        (fd_list = body_in_memfd(segments)) != nullptr) {
        wire_kind = is_raw ? fw::gtk::wire::raw_fd : fw::gtk::wire::json_fd;
        body = g_bytes_new(nullptr, 0);
    } else {
        body = body_inline(segments);
    }
    GVariant* payload = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, body, TRUE);
    GVariant* params = g_variant_new("(@aysbua(ayt)@ay)", utf8_bytes(name), url.c_str(),
                                     webkit_frame_is_main_frame(binding->frame), wire_kind, &entries, payload);
    WebKitUserMessage* message =
        fd_list != nullptr
            ? webkit_user_message_new_with_fd_list(fw::gtk::wire::call_message, params, fd_list)
            : webkit_user_message_new(fw::gtk::wire::call_message, params);

    auto* call = new PendingCall();
    JSCValue* promise = jsc_value_new_promise(context, capture_settlers, call);
    webkit_web_page_send_message_to_view(binding->page, message, nullptr, on_answer, call);
    return promise;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer data) {
    auto* state = static_cast<ExtensionState*>(data);
    g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
    auto* binding =
        new FrameBinding{state, WEBKIT_WEB_PAGE(g_object_ref(page)), WEBKIT_FRAME(g_object_ref(frame)), -1};
    g_autoptr(JSCValue) post = jsc_value_new_function_variadic(context, "post", G_CALLBACK(on_post), binding,
                                                               free_binding, JSC_TYPE_VALUE);
    g_autoptr(JSCValue) global = jsc_context_get_global_object(context);
    jsc_value_object_define_property_data(global, fw::page_globals::transport,
                                          JSC_VALUE_PROPERTY_CONFIGURABLE, post);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize(
    WebKitWebProcessExtension* /*extension*/) {
    // Lives as long as the web process; the process never unloads its extensions.
    auto* state = new ExtensionState{webkit_script_world_new_with_name("brivant-bridge-identity")};
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(on_window_object_cleared), state);
}
