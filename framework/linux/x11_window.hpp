#pragma once
// What GTK 4 leaves undone for a toplevel on X11: it cannot place a window, and (as of 4.8) it does not
// publish the minimum size to the window manager. Both are done here with Xlib. On Wayland the
// compositor places windows and these functions do nothing.

#include <gtk/gtk.h>

#include <optional>

#include "framework/core/app/webview.hpp"
#include "framework/core/config/app_config.hpp"

namespace fw::gtk {

// Whether `widget` is on an X11 display.
[[nodiscard]] bool on_x11(GtkWidget* widget) noexcept;

// Centres `window`, with the window manager's `frame` around it (logical pixels, both sides together), in its
// monitor's work area (the screen without panels and docks). Call once it is mapped.
void center_on_monitor(GtkWindow* window, Size frame) noexcept;

// What the window manager's frame (title bar and borders) will add to `window`, both sides together, in
// logical pixels: asked of the window manager before the window is mapped (_NET_REQUEST_FRAME_EXTENTS),
// waiting a few milliseconds at most for its answer. Nothing off X11, without a window manager that answers
// such requests, or when it does not answer in time.
[[nodiscard]] std::optional<Size> window_manager_frame(GtkWindow* window) noexcept;

// Publishes the minimum and maximum inner size (logical pixels) as ICCCM size hints, which the window
// manager enforces on every resize, the user's and other programs' alike. Call once it is mapped.
void set_size_limits(GtkWindow* window, std::optional<Size> min, std::optional<Size> max) noexcept;

// The top-left corner of the window's surface on the screen, in device pixels; nothing before it is mapped
// or off X11.
[[nodiscard]] std::optional<PhysicalPosition> surface_origin(GtkWindow* window) noexcept;

}  // namespace fw::gtk
