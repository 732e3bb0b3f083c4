#include "framework/linux/x11_window.hpp"

#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>

#include "framework/linux/physical_pixels.hpp"

namespace fw::gtk {
namespace {

GdkSurface* x11_surface(GtkWindow* window) noexcept {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    return surface != nullptr && GDK_IS_X11_SURFACE(surface) ? surface : nullptr;
}

// GTK 4.18 deprecates its X11 accessors with no replacement, yet GTK 4 can neither place a window nor set its
// size hints: Xlib needs the display and the window, so these two calls stay, their deprecation silenced here.
Display* xlib_display(GdkSurface* surface) noexcept {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

::Window xlib_window(GdkSurface* surface) noexcept {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gdk_x11_surface_get_xid(surface);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

void center_on_monitor(GtkWindow* window) noexcept {
    GdkSurface* surface = x11_surface(window);
    if (surface == nullptr) {
        return;
    }
    GdkDisplay* display = gdk_surface_get_display(surface);
    GdkMonitor* monitor = gdk_display_get_monitor_at_surface(display, surface);
    if (monitor == nullptr) {
        return;
    }
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    const int scale = gdk_surface_get_scale_factor(surface);

    // The size GTK is giving the window, from GTK rather than from the X server: a round trip here
    // would pull events into Xlib's queue behind GDK's back and stall the window's first frame.
    int width = gtk_widget_get_width(GTK_WIDGET(window));
    int height = gtk_widget_get_height(GTK_WIDGET(window));
    if (width <= 1 || height <= 1) {
        gtk_window_get_default_size(window, &width, &height);
    }
    const PhysicalPosition corner = centred_on(area, width, height, scale);
    Display* xdisplay = xlib_display(surface);
    XMoveWindow(xdisplay, xlib_window(surface), corner.x, corner.y);
    XFlush(xdisplay);
}

void set_size_limits(GtkWindow* window, std::optional<Size> min, std::optional<Size> max) noexcept {
    GdkSurface* surface = x11_surface(window);
    if (surface == nullptr || (!min && !max)) {
        return;
    }
    const int scale = gdk_surface_get_scale_factor(surface);
    XSizeHints hints{};
    if (min) {
        hints.flags |= PMinSize;
        hints.min_width = device_pixels(min->width, scale);
        hints.min_height = device_pixels(min->height, scale);
    }
    if (max) {
        hints.flags |= PMaxSize;
        hints.max_width = device_pixels(max->width, scale);
        hints.max_height = device_pixels(max->height, scale);
    }
    Display* xdisplay = xlib_display(surface);
    XSetWMNormalHints(xdisplay, xlib_window(surface), &hints);
    XFlush(xdisplay);
}

std::optional<PhysicalPosition> surface_origin(GtkWindow* window) noexcept {
    GdkSurface* surface = x11_surface(window);
    if (surface == nullptr) {
        return std::nullopt;
    }
    Display* xdisplay = xlib_display(surface);
    const ::Window xid = xlib_window(surface);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(xdisplay, xid, DefaultRootWindow(xdisplay), 0, 0, &x, &y, &child) == False) {
        return std::nullopt;
    }
    return PhysicalPosition{.x = x, .y = y};
}

}  // namespace fw::gtk
