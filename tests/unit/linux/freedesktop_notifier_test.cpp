// The notifier against a notification server on a private session bus: show returns without the connection
// (even from a bus that never answers), what was shown before it is up reaches the server once it is, in
// order, and a click on a notification the server took runs its handler with the activation token the server
// sent before the action.
#include "framework/linux/capabilities/freedesktop_notifier.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/linux/gobject_ptr.hpp"
#include "tests/support/iterate_main_context.hpp"

namespace fw::gtk {
namespace {

using testing::iterate_until;

constexpr const char* server_xml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
  </interface>
</node>)";

// A notification server on its own connection to the private bus: it keeps each title and answers ids 1, 2,
// ...
class FakeServer {
  public:
    explicit FakeServer(const char* address) {
        connection_ = GObjectPtr<GDBusConnection>::adopt(g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr));
        if (!connection_) {
            return;
        }
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(server_xml, nullptr);
        static const GDBusInterfaceVTable vtable{
            .method_call = on_call, .get_property = nullptr, .set_property = nullptr, .padding = {}};
        registration_ =
            g_dbus_connection_register_object(connection_.get(), "/org/freedesktop/Notifications",
                                              node->interfaces[0], &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        const GVariantPtr owned(g_dbus_connection_call_sync(
            connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 0U), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
        ready_ = owned && registration_ != 0;
    }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;
    ~FakeServer() {
        if (registration_ != 0) {
            g_dbus_connection_unregister_object(connection_.get(), registration_);
        }
        if (connection_) {
            g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
        }
    }

    [[nodiscard]] bool ready() const noexcept { return ready_; }
    // Sends a signal of the notification interface to everyone on the bus.
    void emit(const char* signal, GVariant* parameters) {
        g_dbus_connection_emit_signal(connection_.get(), nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", signal, parameters, nullptr);
        g_dbus_connection_flush_sync(connection_.get(), nullptr, nullptr);
    }

    std::vector<std::string> titles;  // in the order the calls came

  private:
    static void on_call(GDBusConnection* /*connection*/, const gchar* /*sender*/, const gchar* /*path*/,
                        const gchar* /*interface*/, const gchar* /*method*/, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer self) noexcept {
        auto* server = static_cast<FakeServer*>(self);
        const gchar* title = nullptr;
        g_variant_get_child(parameters, 3, "&s", &title);
        server->titles.emplace_back(title);
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(u)", static_cast<guint32>(server->titles.size())));
    }

    GObjectPtr<GDBusConnection> connection_;
    guint registration_ = 0;
    bool ready_ = false;
};

class FreedesktopNotifierOnABus : public ::testing::Test {
  protected:
    void SetUp() override {
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
        server_ = std::make_unique<FakeServer>(g_test_dbus_get_bus_address(bus_));
        ASSERT_TRUE(server_->ready());
    }
    void TearDown() override {
        // The notifier lets go of the session connection first: the bus waits for it to end.
        notifier_.reset();
        server_.reset();
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }

    static DesktopNotification titled(std::string title, NotificationActivated on_activated = {}) {
        return DesktopNotification{.title = std::move(title),
                                   .body = std::nullopt,
                                   .icon = std::nullopt,
                                   .sound = std::nullopt,
                                   .on_activated = std::move(on_activated)};
    }

    GTestDBus* bus_ = nullptr;
    std::unique_ptr<FakeServer> server_;
    std::unique_ptr<FreedesktopNotifier> notifier_ =
        std::make_unique<FreedesktopNotifier>("Brivant", "app.brivant.desktop");
};

TEST_F(FreedesktopNotifierOnABus, WhatIsShownBeforeTheConnectionIsUpArrivesOnceItIsInOrder) {
    for (const char* title : {"one", "two", "three"}) {
        notifier_->show(titled(title));
    }
    // No turn of the main loop yet: the connection cannot be up, so nothing can have been sent.
    EXPECT_TRUE(server_->titles.empty());
    ASSERT_TRUE(iterate_until([&] { return server_->titles.size() == 3; }));
    notifier_->show(titled("four"));  // connected: sent straight away
    ASSERT_TRUE(iterate_until([&] { return server_->titles.size() == 4; }));
    EXPECT_EQ(server_->titles, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST_F(FreedesktopNotifierOnABus, AClickRunsTheHandlerWithTheTokenSentBeforeTheAction) {
    std::vector<std::string> clicks;
    notifier_->show(titled("plain"));
    notifier_->show(titled("clickable", [&](std::string_view token) { clicks.emplace_back(token); }));
    ASSERT_TRUE(iterate_until([&] { return server_->titles.size() == 2; }));
    // The server's signals leave after its replies (ids 1 and 2), and the bus keeps one sender's order.
    server_->emit("ActionInvoked", g_variant_new("(us)", 2U, "close"));    // not the notification itself
    server_->emit("ActionInvoked", g_variant_new("(us)", 1U, "default"));  // no handler: nothing happens
    server_->emit("ActivationToken", g_variant_new("(us)", 2U, "token-2"));
    server_->emit("ActionInvoked", g_variant_new("(us)", 2U, "default"));
    ASSERT_TRUE(iterate_until([&] { return clicks.size() == 1; }));
    server_->emit("ActionInvoked", g_variant_new("(us)", 2U, "default"));  // again, the token used up
    ASSERT_TRUE(iterate_until([&] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks, (std::vector<std::string>{"token-2", ""}));
}

// A session bus that takes the connection and never says a word (a hung daemon): showing must not wait for
// it. Runs in the death test's own process, which ends with the connection still half made.
void show_on_a_silent_bus() {
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "brivant-silent-bus-" + std::to_string(getpid());
    std::memcpy(address.sun_path + 1, name.data(), name.size());  // abstract: no file to leave behind
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listening, 8) != 0) {
        std::_Exit(2);
    }
    g_setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:abstract=" + name).c_str(), TRUE);
    // A show that waited for the bus would never return: the alarm's signal then ends the process.
    alarm(20);
    FreedesktopNotifier notifier("Brivant", "app.brivant.desktop");
    for (const char* title : {"one", "two"}) {
        notifier.show(DesktopNotification{.title = title,
                                          .body = std::nullopt,
                                          .icon = std::nullopt,
                                          .sound = std::nullopt,
                                          .on_activated = {}});
    }
    for (int turn = 0; turn < 100; ++turn) {
        g_main_context_iteration(nullptr, FALSE);
    }
    std::_Exit(0);
}

TEST(FreedesktopNotifierDeathTest, ShowReturnsWhileTheBusNeverAnswers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(show_on_a_silent_bus(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fw::gtk
