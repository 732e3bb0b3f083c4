// A stand-in desktop portal for end-to-end tests: owns org.freedesktop.portal.Desktop on the test's session
// bus and serves two of its interfaces.
//
// FileChooser (version 3, so that GTK asks it for folders too): every OpenFile call is printed on stdout as
// one line, "OpenFile " followed by its arguments in GVariant text form, and stays open until the test
// answers it through test.DesktopPortal.Answer(u response, as uris, i filter): the oldest open request then
// gets its Response signal, as a portal sends it once its dialog closes (0 chosen, 1 cancelled, 2 otherwise
// ended), with the chosen files (any number) and, when `filter` is not -1, the filter the user left selected
// ("current_filter": that element of the request's own "filters").
//
// Settings, with the one setting org.freedesktop.appearance color-scheme (u: 0 no preference, 1 dark, 2
// light), given as `--color-scheme N` (0 without it). `--settings-version 1` serves the older interface,
// which has Read (its value a variant inside the variant) but not ReadOne. Each read is printed as "<method>
// <namespace> <key>"; test.DesktopPortal.SetColorScheme(u) changes the setting and broadcasts SettingChanged
// as the desktop does when the user flips its switch.
//
// "ready" is printed once the name is owned; losing the name ends the program.

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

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
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="test.DesktopPortal">
    <method name="Answer">
      <arg type="u" name="response" direction="in"/>
      <arg type="as" name="uris" direction="in"/>
      <arg type="i" name="filter" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SetColorScheme">
      <arg type="u" name="color_scheme" direction="in"/>
    </method>
  </interface>
</node>)";

constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";

struct Request {
    std::string caller;                 // unique bus name of the caller, the Response signal's destination
    std::string handle;                 // object path of the request
    std::shared_ptr<GVariant> filters;  // the "filters" option (a(sa(us))); null when the call gave none
};

struct Portal {
    GMainLoop* loop;
    std::deque<Request> open;
    unsigned next_token = 0;
    guint32 color_scheme = 0;
    guint32 settings_version = 2;
};

// Request paths are /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER being the caller's unique
// name without its leading ':' and with '.' as '_'; callers subscribe to that path before they call.
std::string request_path(const char* caller, const std::string& token) {
    std::string sender = caller[0] == ':' ? caller + 1 : caller;
    for (char& c : sender) {
        if (c == '.') {
            c = '_';
        }
    }
    return std::string(kObjectPath) + "/request/" + sender + "/" + token;
}

void unref_variant(GVariant* value) {
    if (value != nullptr) {
        g_variant_unref(value);
    }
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
    Request request{.caller = caller,
                    .handle = request_path(caller, token),
                    .filters = std::shared_ptr<GVariant>(
                        g_variant_lookup_value(options, "filters", G_VARIANT_TYPE("a(sa(us))")), unref_variant)};
    g_autofree char* printed = g_variant_print(parameters, TRUE);
    print_line(std::string("OpenFile ") + printed);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.handle.c_str()));
    portal.open.push_back(std::move(request));
}

void answer(Portal& portal, GDBusConnection* connection, GVariant* parameters,
            GDBusMethodInvocation* invocation) {
    if (portal.open.empty()) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_FAILED,
                                              "no open request");
        return;
    }
    guint32 response = 0;
    g_autoptr(GVariant) uris = nullptr;
    gint32 filter = -1;
    g_variant_get(parameters, "(u@asi)", &response, &uris, &filter);
    const Request request = portal.open.front();
    const gsize filter_count = request.filters ? g_variant_n_children(request.filters.get()) : 0;
    if (filter >= 0 && static_cast<gsize>(filter) >= filter_count) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "the request has %zu filters", filter_count);
        return;
    }
    portal.open.pop_front();
    // The chosen files go as "uris" whatever the response, an empty list when nothing was chosen.
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "uris", uris);
    if (filter >= 0) {
        g_autoptr(GVariant) chosen = g_variant_get_child_value(request.filters.get(), static_cast<gsize>(filter));
        g_variant_builder_add(&results, "{sv}", "current_filter", chosen);
    }
    g_autoptr(GError) error = nullptr;
    if (!g_dbus_connection_emit_signal(
            connection, request.caller.c_str(), request.handle.c_str(), "org.freedesktop.portal.Request",
            "Response", g_variant_new("(u@a{sv})", response, g_variant_builder_end(&results)), &error)) {
        g_dbus_method_invocation_return_gerror(invocation, error);
        return;
    }
    print_line("Answered " + request.handle);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.handle.c_str()));
}

// ReadOne and ReadAll (version 2) answer the value itself; the older Read wraps it in one more variant.
void read_setting(const Portal& portal, const char* method, GVariant* parameters,
                  GDBusMethodInvocation* invocation) {
    const char* name_space = nullptr;
    const char* key = nullptr;
    g_variant_get(parameters, "(&s&s)", &name_space, &key);
    print_line(std::string(method) + " " + name_space + " " + key);
    if (!g_str_equal(name_space, kAppearance) || !g_str_equal(key, kColorScheme)) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                                   "Requested setting not found");
        return;
    }
    GVariant* value = g_variant_new_uint32(portal.color_scheme);
    if (g_str_equal(method, "Read")) {
        value = g_variant_new_variant(value);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

void read_all(const Portal& portal, GVariant* parameters, GDBusMethodInvocation* invocation) {
    print_line("ReadAll");
    g_autofree const char** wanted = nullptr;
    g_variant_get(parameters, "(^a&s)", &wanted);
    bool appearance = wanted == nullptr || wanted[0] == nullptr;  // an empty list asks for everything
    for (const char** name = wanted; name != nullptr && *name != nullptr; ++name) {
        appearance = appearance || g_str_equal(*name, kAppearance);
    }
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a{sa{sv}}"));
    if (appearance) {
        g_variant_builder_open(&all, G_VARIANT_TYPE("{sa{sv}}"));
        g_variant_builder_add(&all, "s", kAppearance);
        g_variant_builder_open(&all, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&all, "{sv}", kColorScheme, g_variant_new_uint32(portal.color_scheme));
        g_variant_builder_close(&all);
        g_variant_builder_close(&all);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sa{sv}})", &all));
}

void set_color_scheme(Portal& portal, GDBusConnection* connection, GVariant* parameters,
                      GDBusMethodInvocation* invocation) {
    g_variant_get(parameters, "(u)", &portal.color_scheme);
    g_autoptr(GError) error = nullptr;
    if (!g_dbus_connection_emit_signal(
            connection, nullptr, kObjectPath, "org.freedesktop.portal.Settings", "SettingChanged",
            g_variant_new("(ssv)", kAppearance, kColorScheme, g_variant_new_uint32(portal.color_scheme)),
            &error)) {
        g_dbus_method_invocation_return_gerror(invocation, error);
        return;
    }
    print_line("SettingChanged " + std::to_string(portal.color_scheme));
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

void on_method(GDBusConnection* connection, const char* sender, const char* /*path*/, const char* interface,
               const char* method, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto& portal = *static_cast<Portal*>(data);
    if (g_str_equal(interface, "org.freedesktop.portal.FileChooser") && g_str_equal(method, "OpenFile")) {
        open_file(portal, sender, parameters, invocation);
    } else if (g_str_equal(interface, "org.freedesktop.portal.Settings") &&
               (g_str_equal(method, "Read") ||
                (g_str_equal(method, "ReadOne") && portal.settings_version >= 2))) {
        read_setting(portal, method, parameters, invocation);
    } else if (g_str_equal(interface, "org.freedesktop.portal.Settings") && g_str_equal(method, "ReadAll")) {
        read_all(portal, parameters, invocation);
    } else if (g_str_equal(interface, "test.DesktopPortal") && g_str_equal(method, "Answer")) {
        answer(portal, connection, parameters, invocation);
    } else if (g_str_equal(interface, "test.DesktopPortal") && g_str_equal(method, "SetColorScheme")) {
        set_color_scheme(portal, connection, parameters, invocation);
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no method %s.%s", interface, method);
    }
}

GVariant* on_get_property(GDBusConnection*, const char*, const char*, const char* interface,
                          const char* property, GError** error, gpointer data) {
    if (g_str_equal(property, "version")) {
        const bool settings = g_str_equal(interface, "org.freedesktop.portal.Settings");
        return g_variant_new_uint32(settings ? static_cast<Portal*>(data)->settings_version : 3);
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
        g_dbus_connection_register_object(connection, kObjectPath, *interface, &kVTable, data, nullptr,
                                          &error);
        g_assert_no_error(error);
    }
}

void on_name_acquired(GDBusConnection*, const char*, gpointer) {
    print_line("ready");
}

void on_name_lost(GDBusConnection*, const char* name, gpointer data) {
    std::fprintf(stderr, "desktop-portal: %s is not ours (another portal owns it, or there is no bus)\n",
                 name);
    g_main_loop_quit(static_cast<Portal*>(data)->loop);
}

guint32 number_option(int argc, char** argv, std::string_view option, guint32 otherwise) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == option) {
            return static_cast<guint32>(std::strtoul(argv[i + 1], nullptr, 10));
        }
    }
    return otherwise;
}

}  // namespace

int main(int argc, char** argv) {
    g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
    Portal portal{.loop = loop,
                  .open = {},
                  .next_token = 0,
                  .color_scheme = number_option(argc, argv, "--color-scheme", 0),
                  .settings_version = number_option(argc, argv, "--settings-version", 2)};
    const guint owner = g_bus_own_name(G_BUS_TYPE_SESSION, kBusName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                       on_bus, on_name_acquired, on_name_lost, &portal, nullptr);
    g_main_loop_run(portal.loop);
    g_bus_unown_name(owner);
    return 1;  // only a lost name ends the loop
}
