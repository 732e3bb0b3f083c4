#include "framework/linux/capabilities/folder_chooser.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

// One open dialog and whom to tell when it closes; owned by the "response" handler until it runs.
struct OpenDialog {
    GObjectPtr<GtkFileChooserNative> dialog;
    FolderChosen closed;
};

FolderChoice chosen_folder(GtkFileChooser* chooser) {
    const auto file = GObjectPtr<GFile>::adopt(gtk_file_chooser_get_file(chooser));
    if (!file) {
        return std::nullopt;
    }
    const GCharPtr path(g_file_get_path(file.get()));
    if (!path) {
        return std::nullopt;  // not a local folder: nothing a file can be saved into
    }
    return std::filesystem::path(path.get());
}

void on_response(GtkNativeDialog* dialog, int response, gpointer data) noexcept {
    std::unique_ptr<OpenDialog> open(static_cast<OpenDialog*>(data));
    g_signal_handlers_disconnect_by_data(dialog, data);
    FolderChoice choice;
    if (response == GTK_RESPONSE_ACCEPT) {
        choice = chosen_folder(GTK_FILE_CHOOSER(dialog));
    }
    gtk_native_dialog_destroy(dialog);
    open->closed(std::move(choice));
}

}  // namespace

void GtkFolderChooser::open_dialog(FolderChosen closed) {
    // No title, no parent window, no starting folder, no filters, the default accept and cancel labels.
    auto dialog = GObjectPtr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
        nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr));
    GtkNativeDialog* native = GTK_NATIVE_DIALOG(dialog.get());
    // NOLINTNEXTLINE: owned by the handler
    auto* open = new OpenDialog{.dialog = std::move(dialog), .closed = std::move(closed)};
    g_signal_connect(native, "response", G_CALLBACK(on_response), open);
    gtk_native_dialog_show(native);
}

}  // namespace fw::gtk
