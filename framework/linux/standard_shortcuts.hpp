#pragma once
// The shortcuts every desktop application answers (GNOME's and KDE's guidelines): Ctrl+Q quits the
// application, Ctrl+W closes the window, F11 toggles full screen. Every other key goes to the page.

#include <gtk/gtk.h>

namespace fw::gtk {

// Ends the application the way the system asking it to quit does: the main loop ends, then the windows close
// and the web engine writes its storage out.
void quit_application(GApplication* application);

// app.quit, and the keys of the application's and its windows' standard actions.
void add_application_shortcuts(GtkApplication* application);

// win.close and win.fullscreen on one window.
void add_window_actions(GtkApplicationWindow* window);

}  // namespace fw::gtk
