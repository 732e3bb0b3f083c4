#include "framework/linux/capabilities/notifier.hpp"

#include <string>

#include "framework/linux/capabilities/freedesktop_notifier.hpp"
#include "framework/linux/capabilities/gio_notifier.hpp"

namespace fw::gtk {
namespace {

// Flatpak and Snap let a sandboxed application reach notifications only through the portal.
bool runs_in_sandbox() {
    return g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS) != FALSE || g_getenv("SNAP") != nullptr;
}

}  // namespace

std::shared_ptr<Notifier> make_notifier(GApplication* application) {
    if (runs_in_sandbox()) {
        return std::make_shared<GioNotifier>(application);
    }
    const char* id = g_application_get_application_id(application);
    const char* name = g_get_application_name();
    return std::make_shared<FreedesktopNotifier>(name != nullptr ? name : "", id != nullptr ? id : "");
}

}  // namespace fw::gtk
