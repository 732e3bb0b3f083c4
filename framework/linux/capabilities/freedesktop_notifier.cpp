#include "framework/linux/capabilities/freedesktop_notifier.hpp"

#include <map>

#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

constexpr const char* server_name = "org.freedesktop.Notifications";
constexpr const char* server_path = "/org/freedesktop/Notifications";
constexpr const char* server_interface = "org.freedesktop.Notifications";
// A server that is being started by the bus may take a while; one that never answers is given up on after
// this, with nothing waiting for it in the meantime.
constexpr int notify_timeout_ms = 25'000;
// Servers that never report a notification closed must not make the table grow without end.
constexpr std::size_t max_remembered = 256;

std::string valid_utf8(const std::string& text) {
    GCharPtr valid(g_utf8_make_valid(text.c_str(), -1));
    return valid.get();
}

// The icon as the server reads it: a file:// URI or an icon-theme name.
std::string icon_reference(const NotificationIcon& icon) {
    if (icon.kind == NotificationIcon::Kind::themed_name) {
        return icon.value;
    }
    GCharPtr uri(g_filename_to_uri(icon.value.c_str(), nullptr, nullptr));
    return uri ? std::string(uri.get()) : std::string();
}

GVariant* notify_parameters(const DesktopNotification& notification, const std::string& app_name,
                            const std::string& app_id) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // "default" is what a click on the notification itself invokes.
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "Open");

    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(app_id.c_str()));
    if (notification.icon) {
        const std::string image = valid_utf8(icon_reference(*notification.icon));
        if (!image.empty()) {
            g_variant_builder_add(&hints, "{sv}", "image-path", g_variant_new_string(image.c_str()));
        }
    }
    if (notification.sound) {
        g_variant_builder_add(&hints, "{sv}", "sound-name",
                              g_variant_new_string(valid_utf8(*notification.sound).c_str()));
    }
    const std::string title = valid_utf8(notification.title);
    const std::string body = valid_utf8(notification.body.value_or(""));
    return g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0U, app_id.c_str(), title.c_str(), body.c_str(),
                         &actions, &hints, -1);
}

}  // namespace

struct FreedesktopNotifier::Shown {
    std::map<guint32, NotificationActivated> on_activated;
    std::map<guint32, std::string> activation_tokens;

    void keep(guint32 id, NotificationActivated handler) {
        on_activated[id] = std::move(handler);
        while (on_activated.size() > max_remembered) {
            activation_tokens.erase(on_activated.begin()->first);
            on_activated.erase(on_activated.begin());
        }
    }
    void forget(guint32 id) {
        on_activated.erase(id);
        activation_tokens.erase(id);
    }
};

namespace {

using WeakShown = std::weak_ptr<FreedesktopNotifier::Shown>;

struct PendingNotify {
    WeakShown shown;
    NotificationActivated on_activated;
};

void on_notify_reply(GObject* source, GAsyncResult* result, gpointer data) noexcept {
    const std::unique_ptr<PendingNotify> pending(static_cast<PendingNotify*>(data));
    GErrorSlot error;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out());
    if (reply == nullptr) {
        return;  // no server, or none that answered: the notification is not shown, which nobody is told
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    const auto shown = pending->shown.lock();
    if (shown && pending->on_activated) {
        shown->keep(id, std::move(pending->on_activated));
    }
}

// ActionInvoked (u id, s action), ActivationToken (u id, s token), NotificationClosed (u id, u reason).
void on_signal(GDBusConnection* /*connection*/, const gchar* /*sender*/, const gchar* /*path*/,
               const gchar* /*interface*/, const gchar* signal, GVariant* parameters,
               gpointer data) noexcept {
    const auto shown = static_cast<WeakShown*>(data)->lock();
    if (!shown) {
        return;
    }
    const std::string_view name(signal);
    guint32 id = 0;
    if (name == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        shown->forget(id);
        return;
    }
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        return;
    }
    const gchar* text = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &text);
    const auto handler = shown->on_activated.find(id);
    if (handler == shown->on_activated.end()) {
        return;  // another application's notification, or one we do not act on
    }
    if (name == "ActivationToken") {
        shown->activation_tokens[id] = text;
    } else if (name == "ActionInvoked" && std::string_view(text) == "default") {
        // Servers send the token just before the action it belongs to.
        const auto token = shown->activation_tokens.find(id);
        const std::string activation_token = token == shown->activation_tokens.end() ? "" : token->second;
        shown->activation_tokens.erase(id);
        const NotificationActivated activated = handler->second;  // the handler may outlive a forget()
        activated(activation_token);
    }
}

void free_weak_shown(gpointer data) noexcept {
    delete static_cast<WeakShown*>(data);
}

}  // namespace

FreedesktopNotifier::FreedesktopNotifier(std::string app_name, std::string app_id)
    : app_name_(std::move(app_name)), app_id_(std::move(app_id)), shown_(std::make_shared<Shown>()) {}

FreedesktopNotifier::~FreedesktopNotifier() {
    if (connection_ == nullptr) {
        return;
    }
    for (const guint subscription : subscriptions_) {
        g_dbus_connection_signal_unsubscribe(connection_, subscription);
    }
    g_object_unref(connection_);
}

void FreedesktopNotifier::subscribe(GDBusConnection* connection) {
    // Signal callbacks run on the main loop (this thread has no main context of its own), like the replies.
    std::call_once(subscribed_, [&] {
        connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
        constexpr std::array<const char*, 3> signals = {"ActionInvoked", "ActivationToken",
                                                        "NotificationClosed"};
        for (std::size_t i = 0; i < signals.size(); ++i) {
            subscriptions_[i] = g_dbus_connection_signal_subscribe(
                connection, server_name, server_interface, signals[i], server_path, nullptr,
                G_DBUS_SIGNAL_FLAGS_NONE, on_signal, new WeakShown(shown_), free_weak_shown);
        }
    });
}

void FreedesktopNotifier::show(DesktopNotification notification) {
    // The session's shared connection; the first use connects (this runs as a task, off the main thread).
    GErrorSlot error;
    auto connection =
        GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!connection) {
        return;
    }
    subscribe(connection.get());
    GVariant* parameters = notify_parameters(notification, app_name_, app_id_);
    g_dbus_connection_call(
        connection.get(), server_name, server_path, server_interface, "Notify", parameters,
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, notify_timeout_ms, nullptr, on_notify_reply,
        new PendingNotify{.shown = shown_, .on_activated = std::move(notification.on_activated)});
}

}  // namespace fw::gtk
