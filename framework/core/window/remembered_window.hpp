#pragma once
// How the user left the window, kept between runs in the application configuration folder as one small file
// ("window_state.json"): the normal (neither maximised nor full screen) inner size in logical pixels and
// whether the window was maximised or full screen. Never the position: the desktop places windows.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/config/app_config.hpp"
#include "framework/core/paths/path_resolver.hpp"

namespace fw {

inline constexpr std::string_view remembered_window_file_name = "window_state.json";

struct RememberedWindow {
    Size normal_size;
    bool maximized = false;
    bool fullscreen = false;
    friend bool operator==(const RememberedWindow&, const RememberedWindow&) = default;
};

// The largest side a remembered size may have (X11's own limit on a window's side).
inline constexpr int largest_remembered_side = 32767;

// The file's text: one JSON object.
[[nodiscard]] std::string format_remembered_window(const RememberedWindow& window);

// A file's text read back: absent unless it is that JSON object with a whole-number width and height from
// `minimum` (or 1) up to largest_remembered_side and true or false for both states (other members ignored).
[[nodiscard]] std::optional<RememberedWindow> parse_remembered_window(std::string_view text,
                                                                      std::optional<Size> minimum);

// The window as configured, started as it was left.
[[nodiscard]] WindowOptions restore_window(WindowOptions configured, const RememberedWindow& remembered);

// The file's content read back; absent when there is no usable file (none yet, unreadable, nonsensical).
[[nodiscard]] std::optional<RememberedWindow> read_remembered_window(const PathResolver& paths,
                                                                     std::optional<Size> minimum);

// Replaces the file as a whole (a reader sees the old content or the new), creating the configuration folder
// when needed; the error says why it could not.
[[nodiscard]] std::expected<void, std::string> store_remembered_window(const PathResolver& paths,
                                                                       const RememberedWindow& window);

}  // namespace fw
