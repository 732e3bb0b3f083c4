#include "framework/linux/capabilities/gio_url_opener.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

void on_launched(GObject* /*source*/, GAsyncResult* result, gpointer data) noexcept {
    std::unique_ptr<UrlOpener::Done> done(static_cast<UrlOpener::Done*>(data));
    GErrorSlot error;
    const bool launched = g_app_info_launch_default_for_uri_finish(result, error.out()) != FALSE;
    if (!*done) {
        return;
    }
    if (launched) {
        (*done)({});
        return;
    }
    const GErrorPtr reason = error.take();
    (*done)(
        std::unexpected(std::string(reason ? reason->message : "the default handler could not be started")));
}

GObjectPtr<GAppLaunchContext> launch_context() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return {};
    }
    return GObjectPtr<GAppLaunchContext>::adopt(
        G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
}

}  // namespace

void GioUrlOpener::open_url(std::string_view url, Done done) {
    // The handler is spawned detached by GIO; the callback only learns whether the spawn (or the portal
    // request) went through, so the main loop never waits for the handler itself.
    const std::string text(url);
    const auto context = launch_context();
    auto pending = std::make_unique<Done>(std::move(done));
    g_app_info_launch_default_for_uri_async(text.c_str(), context.get(), nullptr, on_launched,
                                            pending.release());
}

}  // namespace fw::gtk
