// A stand-in file manager for end-to-end tests: owns org.freedesktop.FileManager1 on the test's session bus
// and prints every ShowItems call on stdout as one line, "ShowItems " followed by its arguments in GVariant
// text form (the URIs, then the startup id). "ready" is printed once the name is owned; losing the name ends
// the program.

#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kBusName = "org.freedesktop.FileManager1";
constexpr const char* kObjectPath = "/org/freedesktop/FileManager1";

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startup_id" direction="in"/>
    </method>
  </interface>
</node>)";

void print_line(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void on_method(GDBusConnection*, const char*, const char*, const char* interface, const char* method,
               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    if (g_str_equal(interface, kBusName) && g_str_equal(method, "ShowItems")) {
        g_autofree char* text = g_variant_print(parameters, FALSE);
        print_line(std::string("ShowItems ") + text);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no method %s.%s", interface, method);
}

const GDBusInterfaceVTable kVTable = {on_method, nullptr, nullptr, {}};

void on_bus(GDBusConnection* connection, const char* /*name*/, gpointer) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
    g_assert_no_error(error);
    g_dbus_connection_register_object(connection, kObjectPath, node->interfaces[0], &kVTable, nullptr,
                                      nullptr, &error);
    g_assert_no_error(error);
}

void on_name_acquired(GDBusConnection*, const char*, gpointer) {
    print_line("ready");
}

void on_name_lost(GDBusConnection*, const char* name, gpointer loop) {
    std::fprintf(stderr, "file-manager: %s is not ours (another one owns it, or there is no bus)\n", name);
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

}  // namespace

int main() {
    g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
    const guint owner = g_bus_own_name(G_BUS_TYPE_SESSION, kBusName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                       on_bus, on_name_acquired, on_name_lost, loop, nullptr);
    g_main_loop_run(loop);
    g_bus_unown_name(owner);
    return 1;  // only a lost name ends the loop
}
