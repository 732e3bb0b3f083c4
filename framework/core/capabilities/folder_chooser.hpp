#pragma once
// Native capability: the system's dialog for choosing one folder. The backend supplies it as a managed
// service (Platform::provide_capabilities); the dialog plugin and commands reach it with
// AppHandle::state<FolderChooser>(); unit tests manage a fake.

#include <filesystem>
#include <optional>

#include "framework/core/tasks/unique_function.hpp"

namespace fw {

// The folder the user chose, or nothing when the dialog was cancelled or closed.
using FolderChoice = std::optional<std::filesystem::path>;
using FolderChosen = UniqueFunction<void(FolderChoice)>;

class FolderChooser {
  public:
    FolderChooser() = default;
    FolderChooser(const FolderChooser&) = delete;
    FolderChooser& operator=(const FolderChooser&) = delete;
    virtual ~FolderChooser() = default;

    // Main thread only. Opens a dialog for a single folder (no title, no starting folder, no filters, not
    // attached to a window; the system's default for creating folders) and returns at once: the main loop
    // keeps running while the dialog is up. `done` runs exactly once, on the main thread, when it closes.
    virtual void choose_folder(FolderChosen done) = 0;
};

}  // namespace fw
