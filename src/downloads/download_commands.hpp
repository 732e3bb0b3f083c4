#pragma once
// The shell's own commands: get_download_dir, pick_download_dir, reset_download_dir and save_download,
// called by exact name. Any other bare name is "not found".

#include "framework/core/app/command.hpp"

namespace app_lib {

[[nodiscard]] fw::CommandTable download_commands() noexcept;

}  // namespace app_lib
