#include "framework/linux/x11_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>

#include <array>
#include <chrono>
#include <thread>

#include "framework/linux/physical_pixels.hpp"

namespace fw::gtk {
namespace {

// How long the window's first frame may wait for the window manager to say how large its frame is.
constexpr std::chrono::milliseconds frame_answer_at_latest{50};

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

// The monitor's work area (without panels and docks): deprecated in GTK 4.18 like the accessors above, and GDK
// offers no other way to read it.
GdkRectangle work_area(GdkMonitor* monitor) noexcept {
    GdkRectangle area{};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_x11_monitor_get_workarea(monitor, &area);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return area;
}

// Whether the window manager announces `atom` in the root window's _NET_SUPPORTED.
bool window_manager_supports(Display* xdisplay, Atom atom) noexcept {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom supported = XInternAtom(xdisplay, "_NET_SUPPORTED", False);
    if (XGetWindowProperty(xdisplay, DefaultRootWindow(xdisplay), supported, 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data) != Success ||
        data == nullptr) {
        return false;
    }
    bool found = false;
    if (type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);  // NOLINT: Xlib hands format-32 data as longs
        for (unsigned long i = 0; i < count && !found; ++i) {
            found = atoms[i] == atom;
        }
    }
    XFree(data);
    return found;
}

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), once the window manager has set it.
std::optional<std::array<long, 4>> frame_extents(Display* xdisplay, ::Window xid, Atom extents) noexcept {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(xdisplay, xid, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<std::array<long, 4>> found;
    if (type == XA_CARDINAL && format == 32 && count == 4) {
        const auto* values = reinterpret_cast<const long*>(data);  // NOLINT: as above
        found = std::array<long, 4>{values[0], values[1], values[2], values[3]};
    }
    XFree(data);
    return found;
}

// Device pixels to logical ones, rounded up (a frame is never counted smaller than it is).
int logical_pixels(long device, int scale) noexcept {
    return static_cast<int>((device + scale - 1) / scale);
}

}  // namespace

bool on_x11(GtkWidget* widget) noexcept {
    return GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget)) != FALSE;
}

void center_on_monitor(GtkWindow* window, Size frame) noexcept {
    GdkSurface* surface = x11_surface(window);
    if (surface == nullptr) {
        return;
    }
    GdkDisplay* display = gdk_surface_get_display(surface);
    GdkMonitor* monitor = gdk_display_get_monitor_at_surface(display, surface);
    if (monitor == nullptr) {
        return;
    }
    const GdkRectangle area = work_area(monitor);
    const int scale = gdk_surface_get_scale_factor(surface);

    // The size GTK is giving the window, from GTK rather than from the X server: a round trip here
    // would pull events into Xlib's queue behind GDK's back and stall the window's first frame.
    int width = gtk_widget_get_width(GTK_WIDGET(window));
    int height = gtk_widget_get_height(GTK_WIDGET(window));
    if (width <= 1 || height <= 1) {
        gtk_window_get_default_size(window, &width, &height);
    }
    // The frame's top-left corner goes where the window is moved to (the default north-west gravity).
    const PhysicalPosition corner = centred_on(area, width + frame.width, height + frame.height, scale);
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

std::optional<Size> window_manager_frame(GtkWindow* window) noexcept {
    GdkSurface* surface = x11_surface(window);
    if (surface == nullptr) {
        return std::nullopt;
    }
    Display* xdisplay = xlib_display(surface);
    const Atom request = XInternAtom(xdisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
    if (!window_manager_supports(xdisplay, request)) {
        return std::nullopt;
    }
    const ::Window xid = xlib_window(surface);
    const Atom extents = XInternAtom(xdisplay, "_NET_FRAME_EXTENTS", False);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = xid;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    XSendEvent(xdisplay, DefaultRootWindow(xdisplay), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &message);
    XFlush(xdisplay);
    // A window manager answers within a millisecond or two; the property is read rather than its change
    // awaited, so no event is taken from GDK's queue.
    const auto deadline = std::chrono::steady_clock::now() + frame_answer_at_latest;
    for (;;) {
        if (const auto found = frame_extents(xdisplay, xid, extents)) {
            const int scale = gdk_surface_get_scale_factor(surface);
            const auto [left, right, top, bottom] = *found;
            return Size{.width = logical_pixels(left + right, scale), .height = logical_pixels(top + bottom, scale)};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
