#include "framework/linux/window.hpp"

#include "framework/core/window/window_fit.hpp"
#include "framework/linux/physical_pixels.hpp"
#include "framework/linux/standard_shortcuts.hpp"
#include "framework/linux/window_activation.hpp"
#include "framework/linux/x11_window.hpp"

namespace fw::gtk {
namespace {

// What GTK draws above the content itself (the title bar of client-side decorations); 0 where the window
// manager draws it.
int title_bar_height(GtkWindow* window) noexcept {
    GtkWidget* content = gtk_window_get_child(window);
    int height = 0;
    for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(window)); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (child == content || gtk_widget_get_visible(child) == FALSE || gtk_widget_get_child_visible(child) == FALSE) {
            continue;
        }
        int natural = 0;
        gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, -1, nullptr, &natural, nullptr, nullptr);
        height += natural;
    }
    return height;
}

gboolean maximize_once_shown(GtkWidget* window, GdkFrameClock* /*clock*/, gpointer /*data*/) noexcept {
    if (gtk_widget_get_width(window) <= 0) {
        return G_SOURCE_CONTINUE;
    }
    gtk_window_maximize(GTK_WINDOW(window));
    return G_SOURCE_REMOVE;
}

guint compute_size_signal() noexcept {
    // The interface's signals exist once its default vtable does, which no surface may have made yet.
    gpointer toplevel = g_type_default_interface_ref(GDK_TYPE_TOPLEVEL);
    const guint signal = g_signal_lookup("compute-size", GDK_TYPE_TOPLEVEL);
    g_type_default_interface_unref(toplevel);
    return signal;
}

}  // namespace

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
                    config.options.min_inner_size),
      wanted_size_(config.options.inner_size),
      opens_normal_(!config.options.maximized && !config.options.fullscreen) {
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
    // Ahead of GTK's own handler, which sizes the surface from the default size and the content's request.
    compute_size_hook_ = g_signal_add_emission_hook(compute_size_signal(), 0, on_compute_size, this, nullptr);
    for (const char* property : {"notify::default-width", "notify::default-height", "notify::maximized",
                                 "notify::fullscreened"}) {
        g_signal_connect(window_.get(), property, G_CALLBACK(on_state_changed), this);
    }
    if (o.maximized) {
        // A Wayland compositor may answer a window that asks to be maximised before it has ever been shown with
        // no size at all and then hold it to that (weston: a protocol error, the end of the program); there it is
        // maximised once it has been laid out.
        if (on_x11(GTK_WIDGET(window_.get()))) {
            gtk_window_maximize(window_.get());
        } else {
            gtk_widget_add_tick_callback(GTK_WIDGET(window_.get()), maximize_once_shown, nullptr, nullptr);
        }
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
    stop_fitting();
    g_signal_handlers_disconnect_by_data(window_.get(), this);
}

gboolean LinuxWindow::on_compute_size(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                                      gpointer self) noexcept {
    auto* window = static_cast<LinuxWindow*>(self);
    // The hook sees every toplevel of the process (dialogs too): only this window's surface is fitted.
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window->window_.get()));
    if (count < 2 || surface == nullptr || g_value_get_object(&values[0]) != surface) {
        return TRUE;
    }
    // Laid out once: from now on its size is the user's and the desktop's.
    if (gtk_widget_get_width(GTK_WIDGET(window->window_.get())) > 0) {
        window->compute_size_hook_ = 0;
        return FALSE;
    }
    window->fit_to_bounds(static_cast<GdkToplevelSize*>(g_value_get_pointer(&values[1])));
    return TRUE;
}

void LinuxWindow::fit_to_bounds(GdkToplevelSize* size) noexcept {
    int bounds_width = 0;
    int bounds_height = 0;
    gdk_toplevel_size_get_bounds(size, &bounds_width, &bounds_height);
    if (!frame_asked_) {
        frame_asked_ = true;
        frame_ = window_manager_frame(window_.get()).value_or(Size{});
    }
    // The default size counts the title bar GTK draws; the content's request does not.
    const int title_bar = title_bar_height(window_.get());
    const Size fitted = fit_inner_size(wanted_size_, min_size_, Size{.width = bounds_width, .height = bounds_height},
                                       Size{.width = frame_.width, .height = frame_.height + title_bar});
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window_.get(), &width, &height);
    if (width != fitted.width || height != fitted.height + title_bar) {
        gtk_window_set_default_size(window_.get(), fitted.width, fitted.height + title_bar);
    }
    if (opens_normal_) {
        content_size_.limit_initial(fitted);
    }
}

void LinuxWindow::stop_fitting() noexcept {
    if (compute_size_hook_ != 0) {
        g_signal_remove_emission_hook(compute_size_signal(), compute_size_hook_);
        compute_size_hook_ = 0;
    }
}

void LinuxWindow::on_state_changed(GObject* /*window*/, GParamSpec* /*property*/, gpointer self) noexcept {
    auto* window = static_cast<LinuxWindow*>(self);
    GtkWindow* native = window->window_.get();
    if (gtk_widget_get_realized(GTK_WIDGET(native)) == FALSE) {
        return;  // being destroyed: what it was is kept
    }
    const bool maximized = gtk_window_is_maximized(native) != FALSE;
    const bool fullscreen = gtk_window_is_fullscreen(native) != FALSE;
    Size normal = window->remembered_ ? window->remembered_->normal_size : window->wanted_size_;
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(native, &width, &height);
    // GTK keeps the size a window has while it is neither maximised nor full screen as its default size.
    if (!maximized && !fullscreen && width > 0 && height > 0) {
        normal = Size{.width = width, .height = height - title_bar_height(native)};
    }
    window->remembered_ = RememberedWindow{.normal_size = normal, .maximized = maximized, .fullscreen = fullscreen};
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
        center_on_monitor(GTK_WINDOW(widget), window->frame_);
    }
}

}  // namespace fw::gtk
