// A second start of the application hands its arguments to the running instance before any of its own
// start-up. GtkApplication would do the same, but only after the whole start-up (context, display, plugins)
// has run; here the running instance is asked for directly over the session bus, through the
// org.freedesktop.Application interface every registered GApplication exports, with the same platform data
// GtkApplication would send.

#include <gio/gio.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/app/launch.hpp"
#include "framework/linux/gobject_ptr.hpp"
#include "framework/linux/process_launch.hpp"

namespace fw {
namespace {

using gtk::GVariantPtr;

bool name_has_owner(GDBusConnection* bus, const std::string& name) {
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr));
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply.get(), "(b)", &owned);
    }
    return owned != FALSE;
}

// GApplication's object path for an application id: dots become slashes, dashes underscores.
std::string object_path(std::string_view identifier) {
    std::string path = "/";
    for (const char c : identifier) {
        path += c == '.' ? '/' : c == '-' ? '_' : c;
    }
    return path;
}

// The launcher's activation token, under both keys GTK versions read, so the running window may come forward.
GVariant* platform_data() {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    auto token = gtk::launch_environment("XDG_ACTIVATION_TOKEN");
    if (!token) {
        token = gtk::launch_environment("DESKTOP_STARTUP_ID");
    }
    if (token && !token->empty() && g_utf8_validate(token->c_str(), -1, nullptr) != FALSE) {
        g_variant_builder_add(&builder, "{sv}", "activation-token", g_variant_new_string(token->c_str()));
        g_variant_builder_add(&builder, "{sv}", "desktop-startup-id", g_variant_new_string(token->c_str()));
    }
    return g_variant_builder_end(&builder);
}

struct Request {
    const char* method;
    GVariant* parameters;  // floating
};

// Open with the arguments as URIs (as GApplication turns command-line arguments into files), or Activate.
Request request_for(const std::vector<std::string>& args) {
    if (args.size() <= 1) {
        return Request{"Activate", g_variant_new("(@a{sv})", platform_data())};
    }
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE_STRING_ARRAY);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const auto file = gtk::GObjectPtr<GFile>::adopt(g_file_new_for_commandline_arg(args[i].c_str()));
        const gtk::GCharPtr uri(g_file_get_uri(file.get()));
        g_variant_builder_add(&uris, "s", uri.get());
    }
    return Request{"Open", g_variant_new("(as@a{sv})", &uris, platform_data())};
}

}  // namespace

bool hand_over_to_running_instance(std::string_view identifier) {
    const std::string name(identifier);
    if (g_application_id_is_valid(name.c_str()) == FALSE) {
        return false;
    }
    const auto args = gtk::process_arguments();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].starts_with('-')) {
            return false;  // an option: GApplication's own command-line handling answers it
        }
    }
    const auto bus =
        gtk::GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus || !name_has_owner(bus.get(), name)) {
        return false;
    }
    const Request call = request_for(args);
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus.get(), name.c_str(), object_path(identifier).c_str(), "org.freedesktop.Application", call.method,
        call.parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
    // No answer (the instance just ended): this process starts as the application itself.
    return reply != nullptr;
}

}  // namespace fw
