// The bare page-bridge transport with an echo handler: a window, a webview and the bridge, nothing of the
// shell. A page calls `__brivantTransport(name, kind, body)`; every call is answered with what arrived
// ({command, url, main, size} — size for raw bodies, the JSON value itself under "json"), except "__done",
// whose JSON body is printed on standard output before the program quits. It is the baseline the shell's
// command round trip is measured against, and lets the transport be exercised on its own.
//
//   brivant-bridge-echo <html-file> <base-uri>   load the file's text as if it came from <base-uri>
//   brivant-bridge-echo <url>                    load <url>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <string>
#include <variant>

#include "framework/core/ipc/call_body.hpp"
#include "framework/linux/bridge/bridge_host.hpp"

namespace {

struct Options {
    std::string target;
    std::string base;
};

void on_call(GApplication* app, fw::PageCall call) {
    // The bare transport reads every body at once, on the main thread.
    const auto body = fw::ipc::read_body(*std::get<fw::UnreadBody>(call.body));
    if (call.address.name() == "__done") {
        const auto* json = std::get_if<fw::Json>(&body.value);
        std::printf("%s\n", json != nullptr ? json->dump().c_str() : "null");
        std::fflush(stdout);
        call.responder.resolve(nullptr);
        g_application_quit(app);
        return;
    }
    fw::Json echo = {{"command", call.address.name()},
                     {"url", call.caller.frame_url},
                     {"main", call.caller.is_main_frame}};
    if (const auto* raw = std::get_if<fw::RawBody>(&body.value)) {
        echo["size"] = raw->size();
    } else if (const auto* json = std::get_if<fw::Json>(&body.value)) {
        echo["json"] = *json;
        for (const auto& item : body.attachments.items) {
            echo["attached"][item.key] = item.bytes.size();
        }
    } else {
        echo["unreadable"] = std::get<fw::UnreadableBody>(body.value).reason;
    }
    if (call.address.name() == "__reject") {
        call.responder.reject("rejected " + call.address.name());
        return;
    }
    if (call.address.name() == "__drop") {
        return;  // the responder rejects on destruction
    }
    call.responder.resolve(std::move(echo));
}

void on_activate(GtkApplication* app, gpointer data) {
    const auto* options = static_cast<const Options*>(data);
    fw::gtk::load_bridge_extension(webkit_web_context_get_default(), fw::gtk::bridge_extension_directory());
    GtkWidget* window = gtk_application_window_new(app);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    // Page errors are the only way to see why a page under test stalled.
    webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view), TRUE);
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    fw::gtk::attach_bridge(view, "main", "main", fw::CallTracker::create(),
                           [app](fw::PageCall call) { on_call(G_APPLICATION(app), std::move(call)); });
    if (options->base.empty()) {
        webkit_web_view_load_uri(view, options->target.c_str());
    } else {
        g_autofree char* html = nullptr;
        if (!g_file_get_contents(options->target.c_str(), &html, nullptr, nullptr)) {
            std::fprintf(stderr, "cannot read %s\n", options->target.c_str());
            g_application_quit(G_APPLICATION(app));
            return;
        }
        webkit_web_view_load_html(view, html, options->base.c_str());
    }
    gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <url> | <html-file> <base-uri>\n", argv[0]);
        return 2;
    }
    Options options{argv[1], argc > 2 ? argv[2] : ""};
    GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app, "activate", G_CALLBACK(on_activate), &options);
    char* args[] = {argv[0], nullptr};
    int status = g_application_run(G_APPLICATION(app), 1, args);
    g_object_unref(app);
    return status;
}
