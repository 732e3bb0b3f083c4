#pragma once
// Native capability: the system's dialog for choosing one folder, one dialog at a time. The backend supplies
// the dialog (open_dialog) as a managed service (Platform::provide_capabilities); callers reach it with
// AppHandle::state<FolderChooser>(); unit tests manage a fake.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "framework/core/capabilities/callback.hpp"

namespace fw {

// The folder the user chose, or nothing when the dialog was cancelled or closed.
using FolderChoice = std::optional<std::filesystem::path>;
using FolderChosen = Callback<FolderChoice>;

class FolderChooser {
  public:
    FolderChooser() = default;
    FolderChooser(const FolderChooser&) = delete;
    FolderChooser& operator=(const FolderChooser&) = delete;
    virtual ~FolderChooser() = default;

    // Main thread only; returns at once: the main loop keeps running while the dialog is up. While a dialog
    // is open, a further request opens no second one: it joins the open dialog and gets the same choice.
    // Every `done` runs exactly once, on the main thread, when the dialog closes; a dialog still open when
    // the chooser is gone answers nobody.
    void choose_folder(FolderChosen done);

  private:
    // The backend's dialog for a single folder (no title, no starting folder, no filters, not attached to a
    // window; the system's default for creating folders); `closed` runs once, on the main thread.
    virtual void open_dialog(FolderChosen closed) = 0;

    // Whom the open dialog answers, in the order they asked; empty while no dialog is open.
    std::shared_ptr<std::vector<FolderChosen>> waiting_ = std::make_shared<std::vector<FolderChosen>>();
};

}  // namespace fw
