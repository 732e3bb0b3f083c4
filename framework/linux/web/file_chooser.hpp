#pragma once
// The page's file inputs: when the engine asks for files (one, or several for a `multiple` input), the
// desktop's file dialog opens, modal over the page's window (the desktop portal's dialog where GTK is told to
// ask it, GTK's own otherwise), and the engine gets the chosen local files that are there as regular files,
// or none when the dialog is cancelled or closed on a name that is not there.
//
// The engine passes on only the MIME types of the input's `accept` (not its extensions, so
// `accept="image/png, .csv"` reaches the dialog as PNG images alone): the dialog offers those types, named as
// the desktop describes them, and always "All Files" beside them, so that no file the page takes is out of
// the user's reach.

#include <webkit/webkit.h>

namespace fw::gtk {

// A "run-file-chooser" handler for the webview: opens the dialog for `request` and answers it when the dialog
// closes. Always handles the request.
gboolean run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer data) noexcept;

}  // namespace fw::gtk
