#pragma once
// A configured top-level window holding one webview, created from WindowOptions.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/core/app/trace.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/config/app_config.hpp"
#include "framework/linux/content_size.hpp"
#include "framework/linux/gobject_ptr.hpp"
#include "framework/linux/web_engine.hpp"

namespace fw::gtk {

class LinuxWindow final : public Window {
  public:
    // The native window, already on its way to the screen when configured visible; its webview comes with
    // attach_webview, which the backend calls at once after (the window never stays without it).
    LinuxWindow(GtkApplication* application, const WindowConfig& config);
    ~LinuxWindow() override;

    [[nodiscard]] const std::string& label() const noexcept override { return label_; }
    [[nodiscard]] std::string title() const override;
    void present() override;
    void present_with_activation_token(std::string_view activation_token) override;
    [[nodiscard]] std::expected<void, std::string> request_focus() override;

    [[nodiscard]] PhysicalSize inner_size() const override;
    [[nodiscard]] PhysicalSize outer_size() const override;
    [[nodiscard]] PhysicalPosition inner_position() const override;
    [[nodiscard]] PhysicalPosition outer_position() const override;
    [[nodiscard]] double scale_factor() const override;
    [[nodiscard]] WindowFlags flags() const override;
    [[nodiscard]] Theme theme() const override;
    [[nodiscard]] std::optional<RememberedWindow> to_remember() const override { return remembered_; }

    // The activation token of the request being acted on (a handed-over link), which a focus request made
    // meanwhile passes on; empty: none.
    void set_request_activation_token(std::string token) { request_activation_token_ = std::move(token); }

    // The themed icon the desktop shows for the window.
    void set_icon(const char* name);

    // Creates the window's webview with the engine and starts loading the configured page.
    void attach_webview(const WindowConfig& config, WebEngine& engine, const AppHandle& app);

    [[nodiscard]] EngineWebview& webview() noexcept { return *webview_; }

  private:
    static void on_map(GtkWidget* widget, gpointer self) noexcept;
    // Before GTK sizes the surface, until the window is first laid out: the size asked for, fitted to the
    // bounds the display server offers (see fit_to_bounds).
    static gboolean on_compute_size(GSignalInvocationHint* hint, guint count, const GValue* values,
                                    gpointer self) noexcept;
    void fit_to_bounds(GdkToplevelSize* size) noexcept;
    void stop_fitting() noexcept;
    // The maximised and full-screen states and the normal size, kept as they change (not at the end: a closed
    // window is gone before the application ends).
    static void on_state_changed(GObject* window, GParamSpec* property, gpointer self) noexcept;

    std::string label_;
    bool center_;
    bool maximizable_;  // GTK keeps no such property: as configured
    bool minimizable_;
    std::optional<Size> min_size_;
    std::optional<Size> max_size_;
    ContentSize content_size_;
    Size wanted_size_;           // the inner size to open at, where it fits
    bool opens_normal_;          // neither maximised nor full screen at start
    Size frame_{};               // what the window manager's frame adds (X11), once asked
    bool frame_asked_ = false;
    gulong compute_size_hook_ = 0;
    std::optional<RememberedWindow> remembered_;
    GObjectPtr<GtkWindow> window_;
    std::unique_ptr<EngineWebview> webview_;
    Trace trace_;
    std::string request_activation_token_;
};

}  // namespace fw::gtk
