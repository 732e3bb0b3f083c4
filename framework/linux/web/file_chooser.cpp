#include "framework/linux/web/file_chooser.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

// A page may list any number of types; the filter's name shows this many of them.
constexpr int named_types = 4;

// The input's accepted MIME types as one filter, named by how the desktop describes them ("PNG image, CSV
// document"); none when the input accepts anything.
GObjectPtr<GtkFileFilter> accepted_types(WebKitFileChooserRequest* request) {
    const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
    if (types == nullptr || types[0] == nullptr) {
        return {};
    }
    auto filter = GObjectPtr<GtkFileFilter>::adopt(gtk_file_filter_new());
    std::string name;
    for (int i = 0; types[i] != nullptr; ++i) {
        gtk_file_filter_add_mime_type(filter.get(), types[i]);
        if (i < named_types) {
            const GCharPtr description(g_content_type_get_description(types[i]));
            name += (i == 0 ? "" : ", ") + std::string(description.get());
        } else if (i == named_types) {
            name += ", …";
        }
    }
    gtk_file_filter_set_name(filter.get(), name.c_str());
    return filter;
}

GObjectPtr<GtkFileFilter> all_files() {
    auto filter = GObjectPtr<GtkFileFilter>::adopt(gtk_file_filter_new());
    gtk_file_filter_add_pattern(filter.get(), "*");
    gtk_file_filter_set_name(filter.get(), "All Files");
    return filter;
}

const char* title_for(WebKitFileChooserRequest* request) {
    return webkit_file_chooser_request_get_select_multiple(request) != FALSE ? "Select Files" : "Select File";
}

// The file already in the input, where the dialog starts; none for an empty input.
GObjectPtr<GFile> selected_file(WebKitFileChooserRequest* request) {
    const gchar* const* selected = webkit_file_chooser_request_get_selected_files(request);
    if (selected == nullptr || selected[0] == nullptr) {
        return {};
    }
    return GObjectPtr<GFile>::adopt(g_file_new_for_path(selected[0]));
}

GtkWindow* window_of(WebKitWebView* view) {
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
    return root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

// A file the page can read: on this machine (the page reads it by path) and there as a regular file. The
// dialog closes on whatever name is typed into its location, a mistyped one too, and a page given a file that
// is not there fails when it reads it.
GCharPtr readable_path(GFile* file) {
    GCharPtr path(g_file_get_path(file));
    if (!path || g_file_test(path.get(), G_FILE_TEST_IS_REGULAR) == FALSE) {
        return {};
    }
    return path;
}

// Gives the engine the chosen files the page can read, or cancels the request when there are none.
void answer(WebKitFileChooserRequest* request, GListModel* files) {
    std::vector<GCharPtr> paths;
    const guint count = files != nullptr ? g_list_model_get_n_items(files) : 0;
    for (guint i = 0; i < count; ++i) {
        const auto file = GObjectPtr<GFile>::adopt(G_FILE(g_list_model_get_item(files, i)));
        if (GCharPtr path = readable_path(file.get()); path) {
            paths.push_back(std::move(path));
        }
    }
    if (paths.empty()) {
        webkit_file_chooser_request_cancel(request);
        return;
    }
    std::vector<const gchar*> list;
    list.reserve(paths.size() + 1);
    for (const auto& path : paths) {
        list.push_back(path.get());
    }
    list.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, list.data());
}

#if GTK_CHECK_VERSION(4, 10, 0)

// The request, which the dialog's asynchronous call carries until the dialog closes.
using Waiting = GObjectPtr<WebKitFileChooserRequest>;

// A cancelled or dismissed dialog ends with an error and no file: the request is cancelled.
void on_opened(GObject* dialog, GAsyncResult* result, gpointer data) noexcept {
    const std::unique_ptr<Waiting> request(static_cast<Waiting*>(data));
    GErrorSlot error;
    const auto file =
        GObjectPtr<GFile>::adopt(gtk_file_dialog_open_finish(GTK_FILE_DIALOG(dialog), result, error.out()));
    const auto files = GObjectPtr<GListStore>::adopt(g_list_store_new(G_TYPE_FILE));
    if (file) {
        g_list_store_append(files.get(), file.get());
    }
    answer(request->get(), G_LIST_MODEL(files.get()));
}

void on_opened_several(GObject* dialog, GAsyncResult* result, gpointer data) noexcept {
    const std::unique_ptr<Waiting> request(static_cast<Waiting*>(data));
    GErrorSlot error;
    const auto files = GObjectPtr<GListModel>::adopt(
        gtk_file_dialog_open_multiple_finish(GTK_FILE_DIALOG(dialog), result, error.out()));
    answer(request->get(), files.get());
}

void open_dialog(WebKitWebView* view, WebKitFileChooserRequest* request) {
    const auto dialog = GObjectPtr<GtkFileDialog>::adopt(gtk_file_dialog_new());
    gtk_file_dialog_set_title(dialog.get(), title_for(request));
    gtk_file_dialog_set_modal(dialog.get(), TRUE);
    if (const auto accepted = accepted_types(request)) {
        const auto filters = GObjectPtr<GListStore>::adopt(g_list_store_new(GTK_TYPE_FILE_FILTER));
        g_list_store_append(filters.get(), accepted.get());
        g_list_store_append(filters.get(), all_files().get());
        gtk_file_dialog_set_filters(dialog.get(), G_LIST_MODEL(filters.get()));
        gtk_file_dialog_set_default_filter(dialog.get(), accepted.get());
    }
    if (const auto selected = selected_file(request)) {
        gtk_file_dialog_set_initial_file(dialog.get(), selected.get());
    }
    // NOLINTNEXTLINE: owned by the callback
    auto* waiting = new Waiting(Waiting::ref(request));
    if (webkit_file_chooser_request_get_select_multiple(request) != FALSE) {
        gtk_file_dialog_open_multiple(dialog.get(), window_of(view), nullptr, on_opened_several, waiting);
    } else {
        gtk_file_dialog_open(dialog.get(), window_of(view), nullptr, on_opened, waiting);
    }
}

#else

// One open dialog and the request it answers; owned by the "response" handler until it runs.
struct OpenDialog {
    GObjectPtr<GtkFileChooserNative> dialog;
    GObjectPtr<WebKitFileChooserRequest> request;
};

void on_response(GtkNativeDialog* dialog, int response, gpointer data) noexcept {
    const std::unique_ptr<OpenDialog> open(static_cast<OpenDialog*>(data));
    g_signal_handlers_disconnect_by_data(dialog, data);
    GObjectPtr<GListModel> files;
    if (response == GTK_RESPONSE_ACCEPT) {
        files = GObjectPtr<GListModel>::adopt(gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog)));
    }
    answer(open->request.get(), files.get());
    gtk_native_dialog_destroy(dialog);
}

void open_dialog(WebKitWebView* view, WebKitFileChooserRequest* request) {
    auto dialog = GObjectPtr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
        title_for(request), window_of(view), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog.get()), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, webkit_file_chooser_request_get_select_multiple(request));
    if (const auto accepted = accepted_types(request)) {
        gtk_file_chooser_add_filter(chooser, accepted.get());
        gtk_file_chooser_add_filter(chooser, all_files().get());
        gtk_file_chooser_set_filter(chooser, accepted.get());
    }
    if (const auto selected = selected_file(request)) {
        // Where it can, the dialog starts at the file already chosen.
        (void)gtk_file_chooser_set_file(chooser, selected.get(), nullptr);
    }
    GtkNativeDialog* native = GTK_NATIVE_DIALOG(dialog.get());
    // NOLINTNEXTLINE: owned by the handler
    auto* open = new OpenDialog{.dialog = std::move(dialog),
                                .request = GObjectPtr<WebKitFileChooserRequest>::ref(request)};
    g_signal_connect(native, "response", G_CALLBACK(on_response), open);
    gtk_native_dialog_show(native);
}

#endif

}  // namespace

gboolean run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                          gpointer /*data*/) noexcept {
    open_dialog(view, request);
    return TRUE;
}

}  // namespace fw::gtk
