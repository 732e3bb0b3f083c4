#include "framework/linux/desktop_appearance.hpp"

#include <optional>
#include <utility>

namespace fw::gtk {
namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance = "org.freedesktop.appearance";
constexpr const char* color_scheme_key = "color-scheme";
constexpr guint32 dark = 1;
constexpr guint32 light = 2;
constexpr int read_timeout_ms = 25000;

// The older Read answers the value inside one more variant; ReadOne and the signal answer it directly.
std::optional<guint32> color_scheme_of(GVariant* value) {
    GVariantPtr inner(g_variant_ref(value));
    while (g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT)) {
        inner.reset(g_variant_get_variant(inner.get()));
    }
    if (!g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32)) {
        return std::nullopt;
    }
    return g_variant_get_uint32(inner.get());
}

GMainContext* main_context() {
    return g_main_context_default();
}

struct PendingRead {
    std::weak_ptr<DesktopAppearance*> owner;
    int method;
};

}  // namespace

DesktopAppearance::DesktopAppearance() {
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &gtk_own_dark_, nullptr);
    // The session bus the application registers on anyway; without one there is no desktop to follow.
    bus_ = GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus_) {
        return;
    }
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_.get(), portal_name, settings_interface, "SettingChanged", portal_path, appearance,
        G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, new Token(self_),
        [](gpointer token) noexcept { delete static_cast<Token*>(token); });
    first_answer_context_ = g_main_context_new();
    ask(Method::read_one, first_answer_context_);
}

DesktopAppearance::~DesktopAppearance() {
    if (subscription_ != 0) {
        g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
    }
    if (pending_) {
        g_cancellable_cancel(pending_.get());
    }
    if (first_answer_context_ != nullptr) {
        // A cancelled read still calls back (at once): its reply is let in before its context goes.
        while (first_pending_) {
            g_main_context_iteration(first_answer_context_, TRUE);
        }
        g_main_context_unref(first_answer_context_);
    }
    // A reply on the main loop from here on finds its owner gone.
}

void DesktopAppearance::ask(Method method, GMainContext* reply_context) {
    pending_ = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    first_pending_ = reply_context == first_answer_context_;
    // Replies are delivered to the thread-default context of the moment of the call.
    g_main_context_push_thread_default(reply_context);
    g_dbus_connection_call(bus_.get(), portal_name, portal_path, settings_interface,
                           method == Method::read_one ? "ReadOne" : "Read",
                           g_variant_new("(ss)", appearance, color_scheme_key), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, read_timeout_ms, pending_.get(), on_read,
                           new PendingRead{.owner = self_, .method = static_cast<int>(method)});
    g_main_context_pop_thread_default(reply_context);
}

void DesktopAppearance::settle(std::chrono::milliseconds bound) {
    if (first_answer_context_ == nullptr || answered_ || !pending_) {
        return;
    }
    bool late = false;
    GSource* deadline = g_timeout_source_new(static_cast<guint>(bound.count()));
    g_source_set_callback(
        deadline,
        [](gpointer flag) noexcept -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &late, nullptr);
    g_source_attach(deadline, first_answer_context_);
    // An older portal's "no such method" comes back here too, and the read is asked again the older way.
    g_main_context_push_thread_default(first_answer_context_);
    while (!answered_ && pending_ && !late) {
        g_main_context_iteration(first_answer_context_, TRUE);
    }
    g_main_context_pop_thread_default(first_answer_context_);
    g_source_destroy(deadline);
    g_source_unref(deadline);
    if (answered_ || !pending_) {
        return;
    }
    // Too slow for the first frame (a portal being started, say): asked again, answered on the main loop.
    g_cancellable_cancel(pending_.get());
    while (first_pending_) {
        g_main_context_iteration(first_answer_context_, TRUE);
    }
    ask(Method::read_one, main_context());
}

void DesktopAppearance::on_read(GObject* bus, GAsyncResult* result, gpointer data) noexcept {
    const std::unique_ptr<PendingRead> call(static_cast<PendingRead*>(data));
    GErrorSlot error;
    const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out()));
    const GErrorPtr failure = error.take();
    const auto owner = call->owner.lock();
    if (!owner) {
        return;
    }
    DesktopAppearance& self = **owner;
    self.pending_ = {};
    self.first_pending_ = false;
    if (failure && g_error_matches(failure.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return;
    }
    if (failure && static_cast<Method>(call->method) == Method::read_one &&
        g_error_matches(failure.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
        self.ask(Method::read, g_main_context_get_thread_default() != nullptr
                                   ? g_main_context_get_thread_default()
                                   : main_context());
        return;
    }
    // No portal, or none with this setting: GTK's own setting stays.
    self.answered_ = true;
    if (!reply) {
        return;
    }
    GVariantPtr value(g_variant_get_child_value(reply.get(), 0));
    if (const auto scheme = color_scheme_of(value.get())) {
        self.apply(*scheme);
    }
}

void DesktopAppearance::on_setting_changed(GDBusConnection* /*bus*/, const char* /*sender*/,
                                           const char* /*path*/, const char* /*interface*/,
                                           const char* /*signal*/, GVariant* parameters,
                                           gpointer token) noexcept {
    const auto owner = static_cast<Token*>(token)->lock();
    if (!owner) {
        return;
    }
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) {
        return;
    }
    const char* name_space = nullptr;
    const char* key = nullptr;
    GVariant* raw = nullptr;
    g_variant_get(parameters, "(&s&sv)", &name_space, &key, &raw);
    const GVariantPtr value(raw);
    if (g_strcmp0(name_space, appearance) != 0 || g_strcmp0(key, color_scheme_key) != 0) {
        return;
    }
    if (const auto scheme = color_scheme_of(value.get())) {
        (*owner)->apply(*scheme);
    }
}

void DesktopAppearance::apply(guint32 color_scheme) const {
    const gboolean prefer_dark = color_scheme == dark ? TRUE : color_scheme == light ? FALSE : gtk_own_dark_;
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", prefer_dark, nullptr);
}

}  // namespace fw::gtk
