#pragma once
// The dialog plugin: the system's dialogs for the application's own use. Its page commands are granted to
// no page. It provides the FolderDialog service, which asks the platform's FolderChooser capability for a
// folder and keeps to one folder dialog at a time.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/app/plugin.hpp"
#include "framework/core/capabilities/folder_chooser.hpp"

namespace fw::plugins {

class FolderDialog : public std::enable_shared_from_this<FolderDialog> {
  public:
    // `chooser` may be null on a platform without one; every request is then answered as cancelled.
    explicit FolderDialog(std::shared_ptr<FolderChooser> chooser) : chooser_(std::move(chooser)) {}

    // Main thread only; returns at once. The service must be owned by a shared_ptr (managed services are). While a folder dialog is open, a further request opens no second
    // dialog: it waits for the open one and gets the same choice. Every `done` runs once, on the main thread.
    void pick_folder(FolderChosen done);

    [[nodiscard]] bool is_open() const noexcept { return !waiting_.empty(); }

  private:
    void closed(const FolderChoice& choice);

    std::shared_ptr<FolderChooser> chooser_;
    std::vector<FolderChosen> waiting_;
};

[[nodiscard]] Plugin dialog();

}  // namespace fw::plugins
