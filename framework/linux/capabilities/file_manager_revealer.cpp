#include "framework/linux/capabilities/file_manager_revealer.hpp"

#include <gio/gio.h>

#include <string>
#include <utility>

#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

constexpr int show_items_timeout_ms = 10'000;  // a file manager the bus has to start may take a while

// One request on its way: the file to show, and what to open should no file manager answer.
struct Pending {
    std::shared_ptr<UrlOpener> opener;
    std::string file_uri;
    std::string folder_uri;
    std::string activation_token;
};

std::string uri_of(const std::filesystem::path& path) {
    const auto file = GObjectPtr<GFile>::adopt(g_file_new_for_path(path.c_str()));
    const GCharPtr uri(g_file_get_uri(file.get()));
    return uri ? std::string(uri.get()) : std::string();
}

void open_folder(const Pending& pending) {
    if (pending.opener && !pending.folder_uri.empty()) {
        pending.opener->open_url(pending.folder_uri, {});
    }
}

void on_shown(GObject* source, GAsyncResult* result, gpointer data) noexcept {
    const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GErrorSlot error;
    const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
    if (!reply) {
        open_folder(*pending);
    }
}

void show_items_on_bus(GObject* /*source*/, GAsyncResult* result, gpointer data) noexcept {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    const auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_finish(result, nullptr));
    if (!bus) {
        open_folder(*pending);
        return;
    }
    const char* uris[] = {pending->file_uri.c_str(), nullptr};
    GVariant* parameters = g_variant_new("(^ass)", uris, pending->activation_token.c_str());
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", parameters, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, show_items_timeout_ms, nullptr, on_shown,
                           pending.release());
}

}  // namespace

void FileManagerRevealer::reveal(const std::filesystem::path& file, std::string_view activation_token) {
    auto pending = std::make_unique<Pending>(Pending{.opener = opener_,
                                                     .file_uri = uri_of(file),
                                                     .folder_uri = uri_of(file.parent_path()),
                                                     .activation_token = std::string(activation_token)});
    // The application's own connection, already open: the answer comes on a later turn of the loop.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, show_items_on_bus, pending.release());
}

}  // namespace fw::gtk
