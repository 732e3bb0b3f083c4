/*
 * Ties keys to named actions, and the actions to handlers that quit the application or act on a
 * window. GTK looks up "app." names in the application and "win." names in the window, so the keys
 * are set once while each window needs its own add_window_actions call.
 */
#include "framework/linux/standard_shortcuts.hpp"

#include <array>

namespace fw::gtk {
namespace {

struct Shortcut {
    const char* action;
    std::array<const char*, 2> keys;  // null-terminated, as GTK takes them
};

// The part after the dot has to match an entry name registered below: "app.quit" finds "quit". A
// key whose action is not found does nothing.
constexpr std::array<Shortcut, 3> shortcuts{{
    {"app.quit", {"<Control>q", nullptr}},
    {"win.close", {"<Control>w", nullptr}},
    {"win.fullscreen", {"F11", nullptr}},
}};

void on_quit(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer application) noexcept {
    quit_application(G_APPLICATION(application));
}

void on_close(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer window) noexcept {
    // Asks for the close as the title bar's button does, so a close-request handler can still
    // refuse it.
    gtk_window_close(GTK_WINDOW(window));
}

void on_fullscreen(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer window) noexcept {
    if (gtk_window_is_fullscreen(GTK_WINDOW(window)) != FALSE) {
        gtk_window_unfullscreen(GTK_WINDOW(window));
    } else {
        gtk_window_fullscreen(GTK_WINDOW(window));
    }
}

}  // namespace

void quit_application(GApplication* application) {
    g_application_quit(application);
}

void add_application_shortcuts(GtkApplication* application) {
    static constexpr GActionEntry actions[] = {{"quit", on_quit, nullptr, nullptr, nullptr, {}}};
    // The last argument reaches on_quit as its user data, hence the cast there.
    g_action_map_add_action_entries(G_ACTION_MAP(application), actions, G_N_ELEMENTS(actions), application);
    for (const auto& shortcut : shortcuts) {
        gtk_application_set_accels_for_action(application, shortcut.action, shortcut.keys.data());
    }
}

void add_window_actions(GtkApplicationWindow* window) {
    static constexpr GActionEntry actions[] = {
        {"close", on_close, nullptr, nullptr, nullptr, {}},
        {"fullscreen", on_fullscreen, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(window), actions, G_N_ELEMENTS(actions), window);
}

}  // namespace fw::gtk
