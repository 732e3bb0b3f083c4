#pragma once
// The shell's own command handler: get_download_dir, pick_download_dir, reset_download_dir and
// save_download, chosen by exact name. Any other name is left to the router ("not found").

#include "framework/core/app/app_handle.hpp"
#include "framework/core/ipc/invoke.hpp"

namespace app_lib {

[[nodiscard]] bool download_commands(fw::AppHandle& app, fw::Invoke& call);

}  // namespace app_lib
