#pragma once
// The configured inner size is the content's, whoever draws the title bar. GTK counts a window's default size
// with the title bar it draws itself (client-side decorations: Wayland compositors that leave decorations to
// the client, GNOME's and weston among them), so a window given the inner size as its default size would
// show less content than configured there. Instead the content asks for the configured size until the window
// has been laid out around it once, and for the minimum only from then on; GTK keeps the size a window has
// (it becomes the window's default size), so the window stays as large as it came out.

#include <gtk/gtk.h>

#include <optional>

#include "framework/core/config/app_config.hpp"
#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {

class ContentSize {
  public:
    // `initial`: the inner size to open at (none: a window that opens maximised or fullscreen);
    // `minimum`: the smallest inner size, for as long as the window lives.
    ContentSize(std::optional<Size> initial, std::optional<Size> minimum) noexcept;
    ~ContentSize();
    ContentSize(const ContentSize&) = delete;
    ContentSize& operator=(const ContentSize&) = delete;

    // Sizes `content`, the window's only child from now on (a placeholder first, then the webview).
    void hold(GtkWidget* content) noexcept;

    // The inner size to open at becomes `fitted` (the screen has less room than that), as long as the window
    // has not been laid out yet.
    void limit_initial(Size fitted) noexcept;

  private:
    static gboolean on_tick(GtkWidget* content, GdkFrameClock* clock, gpointer self) noexcept;
    void stop_watching() noexcept;
    void request_minimum(GtkWidget* content) const noexcept;

    std::optional<Size> initial_;
    std::optional<Size> minimum_;
    // The content being watched until it is laid out at `initial_`, kept alive meanwhile: a placeholder may
    // be replaced (and let go by the window) before it was ever laid out.
    GObjectPtr<GtkWidget> watched_;
    guint tick_ = 0;
};

}  // namespace fw::gtk
