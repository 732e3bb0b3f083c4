// The bare window the shell's first frame is measured against: a GTK 4 application window presented on
// activation, and nothing else (no content, no web engine).
//
//   brivant-bare-window
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <memory>

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

void on_activate(GtkApplication* app, gpointer /*unused*/) noexcept {
    GtkWidget* window = gtk_application_window_new(app);
    gtk_window_present(GTK_WINDOW(window));
}

gboolean on_quit_signal(gpointer app) noexcept {
    g_application_quit(G_APPLICATION(app));
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<GtkApplication, GObjectUnref> app{
        gtk_application_new("app.brivant.BareWindow", G_APPLICATION_NON_UNIQUE)};
    g_signal_connect(app.get(), "activate", G_CALLBACK(on_activate), nullptr);
    const guint term = g_unix_signal_add(SIGTERM, on_quit_signal, app.get());
    const guint interrupt = g_unix_signal_add(SIGINT, on_quit_signal, app.get());
    const int status = g_application_run(G_APPLICATION(app.get()), argc, argv);
    g_source_remove(term);
    g_source_remove(interrupt);
    return status;
}
