#pragma once
// The folder chooser: a GtkFileDialog choosing a folder from GTK 4.10 on, a GtkFileChooserNative in folder
// mode before (GTK 4.8), chosen at compile time. Both go through the desktop portal where one runs and show
// GTK's own dialog in this process otherwise; either way it is asynchronous, so the main loop keeps serving
// the page while the dialog is up. One dialog at a time is the interface's rule.

#include "framework/core/capabilities/folder_chooser.hpp"

namespace fw::gtk {

class GtkFolderChooser final : public FolderChooser {
  private:
    void open_dialog(FolderChosen closed) override;
};

}  // namespace fw::gtk
