#pragma once
// GTK measures widgets and surfaces in logical pixels and reports the integer scale to device pixels apart;
// the framework and the X server count physical (device) pixels. Every conversion of a size or position
// goes through here.

#include <gtk/gtk.h>

#include <cstdint>

#include "framework/core/app/webview.hpp"

namespace fw::gtk {

[[nodiscard]] inline PhysicalSize physical_size(int width, int height, int scale) noexcept {
    const auto factor = static_cast<std::uint32_t>(scale);
    return PhysicalSize{.width = static_cast<std::uint32_t>(width) * factor,
                        .height = static_cast<std::uint32_t>(height) * factor};
}

[[nodiscard]] inline PhysicalPosition physical_position(double x, double y, int scale) noexcept {
    return PhysicalPosition{.x = static_cast<std::int32_t>(x * scale),
                            .y = static_cast<std::int32_t>(y * scale)};
}

// A logical length in device pixels, signed where it may be (an X size hint, a coordinate).
[[nodiscard]] constexpr int device_pixels(int logical, int scale) noexcept {
    return logical * scale;
}

// The top-left corner, in device pixels, of a `width` × `height` window (logical) centred on a monitor whose
// geometry `area` GDK reports in logical pixels; never left of or above the screen's origin.
[[nodiscard]] inline PhysicalPosition centred_on(const GdkRectangle& area, int width, int height,
                                                 int scale) noexcept {
    const int left = device_pixels(area.x, scale) + device_pixels(area.width - width, scale) / 2;
    const int top = device_pixels(area.y, scale) + device_pixels(area.height - height, scale) / 2;
    return PhysicalPosition{.x = left < 0 ? 0 : left, .y = top < 0 ? 0 : top};
}

// The size GTK gave `widget`.
[[nodiscard]] inline PhysicalSize widget_size(GtkWidget* widget) noexcept {
    return physical_size(gtk_widget_get_width(widget), gtk_widget_get_height(widget),
                         gtk_widget_get_scale_factor(widget));
}

// Where `widget` sits inside its window (its top-left corner relative to the window's own); the origin when
// it is in no window.
[[nodiscard]] inline PhysicalPosition position_in_window(GtkWidget* widget) noexcept {
    GtkWidget* root = GTK_WIDGET(gtk_widget_get_root(widget));
    if (root == nullptr) {
        return PhysicalPosition{};
    }
#if GTK_CHECK_VERSION(4, 12, 0)
    const graphene_point_t corner = GRAPHENE_POINT_INIT(0.0F, 0.0F);
    graphene_point_t in_window{};
    if (!gtk_widget_compute_point(widget, root, &corner, &in_window)) {
        return PhysicalPosition{};
    }
    const double x = in_window.x;
    const double y = in_window.y;
#else
    double x = 0;
    double y = 0;
    if (!gtk_widget_translate_coordinates(widget, root, 0, 0, &x, &y)) {
        return PhysicalPosition{};
    }
#endif
    return physical_position(x, y, gtk_widget_get_scale_factor(widget));
}

}  // namespace fw::gtk
