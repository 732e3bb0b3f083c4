#include "framework/linux/capabilities/folder_chooser.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

// The chosen folder's local path; nothing when no folder was chosen or it is not a local folder (nothing a
// file can be saved into).
FolderChoice local_folder(GFile* folder) {
    if (folder == nullptr) {
        return std::nullopt;
    }
    const GCharPtr path(g_file_get_path(folder));
    if (!path) {
        return std::nullopt;
    }
    return std::filesystem::path(path.get());
}

#if GTK_CHECK_VERSION(4, 10, 0)

// The dialog's answer; owns whom to tell, which the dialog's asynchronous call carries until it ends.
void on_folder_selected(GObject* dialog, GAsyncResult* result, gpointer data) noexcept {
    const std::unique_ptr<FolderChosen> closed(static_cast<FolderChosen*>(data));
    // A cancelled or dismissed dialog ends with an error and no folder: both are "no choice".
    GErrorSlot error;
    const auto folder = GObjectPtr<GFile>::adopt(
        gtk_file_dialog_select_folder_finish(GTK_FILE_DIALOG(dialog), result, error.out()));
    (*closed)(local_folder(folder.get()));
}

}  // namespace

void GtkFolderChooser::open_dialog(FolderChosen closed) {
    // No title (an empty one: unset, GTK would give the dialog its own), no parent window, no starting folder,
    // no filters, the default accept label.
    const auto dialog = GObjectPtr<GtkFileDialog>::adopt(gtk_file_dialog_new());
    gtk_file_dialog_set_title(dialog.get(), "");
    // NOLINTNEXTLINE: owned by the callback
    auto* waiting = new FolderChosen(std::move(closed));
    gtk_file_dialog_select_folder(dialog.get(), nullptr, nullptr, on_folder_selected, waiting);
}

#else

// One open dialog and whom to tell when it closes; owned by the "response" handler until it runs.
struct OpenDialog {
    GObjectPtr<GtkFileChooserNative> dialog;
    FolderChosen closed;
};

void on_response(GtkNativeDialog* dialog, int response, gpointer data) noexcept {
    std::unique_ptr<OpenDialog> open(static_cast<OpenDialog*>(data));
    g_signal_handlers_disconnect_by_data(dialog, data);
    FolderChoice choice;
    if (response == GTK_RESPONSE_ACCEPT) {
        const auto folder = GObjectPtr<GFile>::adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)));
        choice = local_folder(folder.get());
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

#endif

}  // namespace fw::gtk
