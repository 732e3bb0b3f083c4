// The bare hand-over the shell's second start is measured against: a plain GApplication that opens URIs. The
// first instance stays running and prints what it is asked to open; a second one started with URIs forwards
// them to the first over D-Bus, as GApplication does, and exits.
//
//   brivant-bare-handover [<uri>...]
//
// The first instance prints "bare-handover: open <uri>" on standard error for each URI it gets.
#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

struct GFreeChars {
    void operator()(gchar* text) const noexcept { g_free(text); }
};

void on_activate(GApplication* app, gpointer /*unused*/) noexcept {
    g_application_hold(app);  // the first instance keeps running with no window
}

void on_open(GApplication* app, GFile** files, gint count, const gchar* /*hint*/, gpointer /*unused*/) noexcept {
    for (gint i = 0; i < count; ++i) {
        const std::unique_ptr<gchar, GFreeChars> uri{g_file_get_uri(files[i])};
        std::fprintf(stderr, "bare-handover: open %s\n", uri.get());
    }
    std::fflush(stderr);
    on_activate(app, nullptr);
}

gboolean on_quit_signal(gpointer app) noexcept {
    g_application_quit(G_APPLICATION(app));
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<GApplication, GObjectUnref> app{
        g_application_new("app.brivant.BareHandover", G_APPLICATION_HANDLES_OPEN)};
    g_signal_connect(app.get(), "activate", G_CALLBACK(on_activate), nullptr);
    g_signal_connect(app.get(), "open", G_CALLBACK(on_open), nullptr);
    const guint term = g_unix_signal_add(SIGTERM, on_quit_signal, app.get());
    const guint interrupt = g_unix_signal_add(SIGINT, on_quit_signal, app.get());
    const int status = g_application_run(app.get(), argc, argv);
    g_source_remove(term);
    g_source_remove(interrupt);
    return status;
}
