#include "framework/linux/window.hpp"

#include "framework/linux/physical_pixels.hpp"
#include "framework/linux/standard_shortcuts.hpp"
#include "framework/linux/window_activation.hpp"
#include "framework/linux/x11_window.hpp"

namespace fw::gtk {

LinuxWindow::LinuxWindow(GtkApplication* application, const WindowConfig& config)
    : label_(config.options.label),
      center_(config.options.center),
      maximizable_(config.options.maximizable),
      minimizable_(config.options.minimizable),
      min_size_(config.options.min_inner_size),
      max_size_(config.options.max_inner_size),
      content_size_(config.options.maximized || config.options.fullscreen
                        ? std::nullopt
                        : std::optional<Size>(config.options.inner_size),
                    config.options.min_inner_size) {
    const WindowOptions& o = config.options;
    window_ = GObjectPtr<GtkWindow>::ref(GTK_WINDOW(gtk_application_window_new(application)));
    add_window_actions(GTK_APPLICATION_WINDOW(window_.get()));
    gtk_window_set_title(window_.get(), o.title.c_str());
    // The size is the content's (see ContentSize): an empty placeholder holds it until the webview comes.
    gtk_window_set_default_size(window_.get(), o.inner_size.width, o.inner_size.height);
    gtk_window_set_child(window_.get(), gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    content_size_.hold(gtk_window_get_child(window_.get()));
    gtk_window_set_resizable(window_.get(), o.resizable ? TRUE : FALSE);
    gtk_window_set_decorated(window_.get(), o.decorations ? TRUE : FALSE);
    gtk_window_set_deletable(window_.get(), o.closable ? TRUE : FALSE);

    g_signal_connect(window_.get(), "map", G_CALLBACK(on_map), this);
    if (o.maximized) {
        gtk_window_maximize(window_.get());
    }
    if (o.fullscreen) {
        gtk_window_fullscreen(window_.get());
    }
    // On screen before the web engine comes: loading its libraries and starting its processes hold the main
    // thread for a while (the sandbox's D-Bus proxy is awaited synchronously), so the map request is sent to
    // the display right away rather than with the next frame.
    if (o.visible) {
        gtk_window_present(window_.get());
        gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window_.get())));
    }
}

void LinuxWindow::attach_webview(const WindowConfig& config, WebEngine& engine, const AppHandle& app) {
    trace_ = app.trace();
    webview_ = engine.create_webview(config, app);
    gtk_window_set_child(window_.get(), webview_->widget());
    // The window chose its focus when it was shown, before the page came: the page takes it, so that keys (Tab
    // first of all) and a screen reader's focus go to the page rather than to nothing.
    gtk_widget_grab_focus(webview_->widget());
    content_size_.hold(webview_->widget());
    webview_->navigate(config.url);
}

void LinuxWindow::set_icon(const char* name) {
    gtk_window_set_icon_name(window_.get(), name);
}

LinuxWindow::~LinuxWindow() {
    g_signal_handlers_disconnect_by_data(window_.get(), this);
}

std::string LinuxWindow::title() const {
    const char* title = gtk_window_get_title(window_.get());
    return title != nullptr ? std::string(title) : std::string();
}

void LinuxWindow::present() {
    gtk_window_present(window_.get());
}

void LinuxWindow::present_with_activation_token(std::string_view activation_token) {
    trace_.line("window-present",
                activation_token.empty() ? label_ : label_ + " " + std::string(activation_token));
    fw::gtk::present_with_activation_token(window_.get(), activation_token);
}

std::expected<void, std::string> LinuxWindow::request_focus() {
    // Presenting would also show a hidden window and restore a minimised one, which a focus request must not.
    const WindowFlags state = flags();
    if (!state.visible) {
        return std::unexpected(std::string("the window is hidden"));
    }
    if (state.minimized) {
        return std::unexpected(std::string("the window is minimised"));
    }
    present_with_activation_token(request_activation_token_);
    return {};
}

PhysicalSize LinuxWindow::inner_size() const {
    // The content area is the webview, the window's only child.
    return webview_->size();
}

PhysicalSize LinuxWindow::outer_size() const {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_.get()));
    if (surface == nullptr) {
        return inner_size();
    }
    return physical_size(gdk_surface_get_width(surface), gdk_surface_get_height(surface),
                         gdk_surface_get_scale_factor(surface));
}

PhysicalPosition LinuxWindow::outer_position() const {
    return surface_origin(window_.get()).value_or(PhysicalPosition{});
}

PhysicalPosition LinuxWindow::inner_position() const {
    PhysicalPosition origin = outer_position();
    // The content's offset inside the surface (client-side decorations, title bar).
    const PhysicalPosition offset = webview_->position();
    origin.x += offset.x;
    origin.y += offset.y;
    return origin;
}

double LinuxWindow::scale_factor() const {
    return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(window_.get())));
}

WindowFlags LinuxWindow::flags() const {
    GtkWindow* window = window_.get();
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    const bool minimized =
        surface != nullptr && GDK_IS_TOPLEVEL(surface) &&
        (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
    const bool resizable = gtk_window_get_resizable(window) != FALSE;
    return WindowFlags{
        .fullscreen = gtk_window_is_fullscreen(window) != FALSE,
        .maximized = gtk_window_is_maximized(window) != FALSE,
        .minimized = minimized,
        .focused = gtk_window_is_active(window) != FALSE,
        .decorated = gtk_window_get_decorated(window) != FALSE,
        .resizable = resizable,
        .maximizable = maximizable_ && resizable,
        .minimizable = minimizable_,
        .closable = gtk_window_get_deletable(window) != FALSE,
        .visible = gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE,
        .enabled = gtk_widget_get_sensitive(GTK_WIDGET(window)) != FALSE,
        // This backend never raises a window above others.
        .always_on_top = false,
    };
}

Theme LinuxWindow::theme() const {
    gboolean prefer_dark = FALSE;
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window_.get()));
    if (settings != nullptr) {
        g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
    }
    return prefer_dark != FALSE ? Theme::dark : Theme::light;
}

void LinuxWindow::on_map(GtkWidget* widget, gpointer self) noexcept {
    auto* window = static_cast<LinuxWindow*>(self);
    set_size_limits(GTK_WINDOW(widget), window->min_size_, window->max_size_);
    if (window->center_) {
        window->center_ = false;  // only the first time it is shown
        center_on_monitor(GTK_WINDOW(widget));
    }
}

}  // namespace fw::gtk
