#pragma once
// The dialog plugin: the system's dialogs for the application's own use. Its page commands are granted to
// no page. The application reaches the folder dialog through the platform's FolderChooser capability
// (AppHandle::state<FolderChooser>()), which keeps to one folder dialog at a time.

#include "framework/core/app/plugin.hpp"

namespace fw::plugins {

[[nodiscard]] Plugin dialog();

}  // namespace fw::plugins
