#include "framework/linux/capabilities/freedesktop_notifier.hpp"

#include <array>
#include <map>
#include <utility>
#include <vector>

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
    // Shared, so that a click runs the handler even should it forget() the notification meanwhile.
    std::map<guint32, std::shared_ptr<NotificationActivated>> on_activated;
    std::map<guint32, std::string> activation_tokens;

    void keep(guint32 id, NotificationActivated handler) {
        on_activated[id] = std::make_shared<NotificationActivated>(std::move(handler));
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

struct FreedesktopNotifier::Session {
    Session(std::string name, std::string id) : app_name(std::move(name)), app_id(std::move(id)) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // Subscribes to the server's signals on `bus` and sends what waited for it, in the order it was shown.
    void connected(GObjectPtr<GDBusConnection> bus);
    void send(DesktopNotification notification);

    std::string app_name;
    std::string app_id;
    std::shared_ptr<Shown> shown = std::make_shared<Shown>();
    GObjectPtr<GDBusConnection> connection;    // null until the session bus is connected
    bool connecting = false;                   // asked for the connection, no answer yet
    std::vector<DesktopNotification> waiting;  // shown while connecting
    std::array<guint, 3> subscriptions{};
};

namespace {

using WeakShown = std::weak_ptr<FreedesktopNotifier::Shown>;
using WeakSession = std::weak_ptr<FreedesktopNotifier::Session>;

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
        const auto activated = handler->second;  // held: the handler may outlive a forget()
        (*activated)(activation_token);
    }
}

void free_weak_shown(gpointer data) noexcept {
    delete static_cast<WeakShown*>(data);
}

void on_bus(GObject* /*source*/, GAsyncResult* result, gpointer data) noexcept {
    const std::unique_ptr<WeakSession> weak(static_cast<WeakSession*>(data));
    auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_finish(result, nullptr));
    const auto session = weak->lock();
    if (!session) {
        return;  // the notifier is gone
    }
    session->connecting = false;
    if (!bus) {
        session->waiting.clear();  // no session bus: dropped, like a failed call; a later show asks again
        return;
    }
    session->connected(std::move(bus));
}

}  // namespace

FreedesktopNotifier::Session::~Session() {
    if (!connection) {
        return;
    }
    for (const guint subscription : subscriptions) {
        g_dbus_connection_signal_unsubscribe(connection.get(), subscription);
    }
}

void FreedesktopNotifier::Session::connected(GObjectPtr<GDBusConnection> bus) {
    connection = std::move(bus);
    // Signal callbacks run on the main loop, like the replies.
    constexpr std::array<const char*, 3> signals = {"ActionInvoked", "ActivationToken", "NotificationClosed"};
    for (std::size_t i = 0; i < signals.size(); ++i) {
        subscriptions[i] = g_dbus_connection_signal_subscribe(
            connection.get(), server_name, server_interface, signals[i], server_path, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, on_signal, new WeakShown(shown), free_weak_shown);
    }
    for (auto& notification : std::exchange(waiting, {})) {
        send(std::move(notification));
    }
}

void FreedesktopNotifier::Session::send(DesktopNotification notification) {
    GVariant* parameters = notify_parameters(notification, app_name, app_id);
    g_dbus_connection_call(
        connection.get(), server_name, server_path, server_interface, "Notify", parameters,
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, notify_timeout_ms, nullptr, on_notify_reply,
        new PendingNotify{.shown = shown, .on_activated = std::move(notification.on_activated)});
}

FreedesktopNotifier::FreedesktopNotifier(std::string app_name, std::string app_id)
    : session_(std::make_shared<Session>(std::move(app_name), std::move(app_id))) {}

FreedesktopNotifier::~FreedesktopNotifier() = default;

void FreedesktopNotifier::show(DesktopNotification notification) {
    if (session_->connection) {
        session_->send(std::move(notification));
        return;
    }
    session_->waiting.push_back(std::move(notification));
    if (session_->connecting) {
        return;
    }
    session_->connecting = true;
    // The session's shared connection (the application's own, usually up already); either way the answer
    // comes on a later turn of the main loop, and nothing waits for it.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, new WeakSession(session_));
}

}  // namespace fw::gtk
