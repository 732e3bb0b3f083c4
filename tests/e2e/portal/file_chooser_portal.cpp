// A stand-in desktop portal for end-to-end tests: owns org.freedesktop.portal.Desktop on the test's session bus
// and serves the FileChooser interface (version 3, so that GTK asks it for folders too). Every OpenFile call is
// printed on stdout as one line, "OpenFile " followed by its arguments in GVariant text form, and stays open until
// the test answers it through test.FileChooserPortal.Answer(u response, as uris): the oldest open request then gets
// its Response signal, as a portal sends it once its dialog closes (0 chosen, 1 cancelled, 2 otherwise ended).
// "ready" is printed once the name is owned; losing the name ends the program.

#include <gio/gio.h>

#include <cstdio>
#include <deque>
#include <string>

namespace {

constexpr const char* kBusName = "org.freedesktop.portal.Desktop";
constexpr const char* kObjectPath = "/org/freedesktop/portal/desktop";

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="test.FileChooserPortal">
    <method name="Answer">
      <arg type="u" name="response" direction="in"/>
      <arg type="as" name="uris" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
</node>)";

struct Request {
    std::string caller;  // unique bus name of the caller, the Response signal's destination
    std::string handle;  // object path of the request
};

struct Portal {
    GMainLoop* loop;
    std::deque<Request> open;
    unsigned next_token = 0;
};

// Request paths are /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER being the caller's unique name
// without its leading ':' and with '.' as '_'; callers subscribe to that path before they call.
std::string request_path(const char* caller, const std::string& token) {
    std::string sender = caller[0] == ':' ? caller + 1 : caller;
    for (char& c : sender) {
        if (c == '.') {
            c = '_';
        }
    }
    return std::string(kObjectPath) + "/request/" + sender + "/" + token;
}

bool is_path_element(const std::string& token) {
    if (token.empty()) {
        return false;
    }
    for (const char c : token) {
        if (!g_ascii_isalnum(c) && c != '_') {
            return false;
        }
    }
    return true;
}

void print_line(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void open_file(Portal& portal, const char* caller, GVariant* parameters, GDBusMethodInvocation* invocation) {
    g_autoptr(GVariant) options = g_variant_get_child_value(parameters, 2);
    const char* given = nullptr;
    std::string token;
    if (g_variant_lookup(options, "handle_token", "&s", &given)) {
        token = given;
    } else {
        token = "t" + std::to_string(portal.next_token++);
    }
    if (!is_path_element(token)) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "handle_token is not an object path element");
        return;
    }
    Request request{.caller = caller, .handle = request_path(caller, token)};
    g_autofree char* printed = g_variant_print(parameters, TRUE);
    print_line(std::string("OpenFile ") + printed);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.handle.c_str()));
    portal.open.push_back(std::move(request));
}

void answer(Portal& portal, GDBusConnection* connection, GVariant* parameters, GDBusMethodInvocation* invocation) {
    if (portal.open.empty()) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, "no open request");
        return;
    }
    const Request request = portal.open.front();
    portal.open.pop_front();
    guint32 response = 0;
    g_autoptr(GVariant) uris = nullptr;
    g_variant_get(parameters, "(u@as)", &response, &uris);
    // The chosen files go as "uris" whatever the response, an empty list when nothing was chosen.
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "uris", uris);
    g_autoptr(GError) error = nullptr;
    if (!g_dbus_connection_emit_signal(connection, request.caller.c_str(), request.handle.c_str(),
                                       "org.freedesktop.portal.Request", "Response",
                                       g_variant_new("(u@a{sv})", response, g_variant_builder_end(&results)),
                                       &error)) {
        g_dbus_method_invocation_return_gerror(invocation, error);
        return;
    }
    print_line("Answered " + request.handle);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.handle.c_str()));
}

void on_method(GDBusConnection* connection, const char* sender, const char* /*path*/, const char* interface,
               const char* method, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto& portal = *static_cast<Portal*>(data);
    if (g_str_equal(interface, "org.freedesktop.portal.FileChooser") && g_str_equal(method, "OpenFile")) {
        open_file(portal, sender, parameters, invocation);
    } else if (g_str_equal(interface, "test.FileChooserPortal") && g_str_equal(method, "Answer")) {
        answer(portal, connection, parameters, invocation);
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no method %s.%s", interface, method);
    }
}

GVariant* on_get_property(GDBusConnection*, const char*, const char*, const char* /*interface*/,
                          const char* property, GError** error, gpointer) {
    if (g_str_equal(property, "version")) {
        return g_variant_new_uint32(3);
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}

const GDBusInterfaceVTable kVTable = {on_method, on_get_property, nullptr, {}};

void on_bus(GDBusConnection* connection, const char* /*name*/, gpointer data) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
    g_assert_no_error(error);
    for (GDBusInterfaceInfo** interface = node->interfaces; *interface != nullptr; ++interface) {
        g_dbus_connection_register_object(connection, kObjectPath, *interface, &kVTable, data, nullptr, &error);
        g_assert_no_error(error);
    }
}

void on_name_acquired(GDBusConnection*, const char*, gpointer) { print_line("ready"); }

void on_name_lost(GDBusConnection*, const char* name, gpointer data) {
    std::fprintf(stderr, "file-chooser-portal: %s is not ours (another portal owns it, or there is no bus)\n", name);
    g_main_loop_quit(static_cast<Portal*>(data)->loop);
}

}  // namespace

int main() {
    g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
    Portal portal{.loop = loop, .open = {}, .next_token = 0};
    const guint owner = g_bus_own_name(G_BUS_TYPE_SESSION, kBusName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, on_bus,
                                       on_name_acquired, on_name_lost, &portal, nullptr);
    g_main_loop_run(portal.loop);
    g_bus_unown_name(owner);
    return 1;  // only a lost name ends the loop
}
