#pragma once
// The Linux backend: a GtkApplication whose id is the application identifier (so a second launch,
// with or without deep-link URLs, is handed to the running instance over D-Bus), its windows and
// webviews, and the GLib main loop.

#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/app/platform.hpp"
#include "framework/linux/capabilities/webview_downloads.hpp"
#include "framework/linux/desktop_appearance.hpp"
#include "framework/linux/gobject_ptr.hpp"
#include "framework/linux/web_engine.hpp"
#include "framework/linux/window.hpp"

namespace fw::gtk {

class LinuxPlatform final : public Platform {
  public:
    explicit LinuxPlatform(GObjectPtr<GtkApplication> application);
    ~LinuxPlatform() override;

    [[nodiscard]] PathRules path_rules() const noexcept override { return PathRules::xdg; }
    [[nodiscard]] std::shared_ptr<const PathSource> path_source() override;
    [[nodiscard]] std::shared_ptr<MainDispatcher> main_dispatcher() override;
    void provide_capabilities(ServiceRegistry& services) override;
    [[nodiscard]] std::expected<void, std::string> create_window(const WindowConfig& config,
                                                                 const AppHandle& app) override;
    [[nodiscard]] Window* window(std::string_view label) override;
    [[nodiscard]] Webview* webview(std::string_view label) override;
    [[nodiscard]] int run(RunCallbacks callbacks) override;
    void quit() override;

  private:
    static void on_activate(GApplication* application, gpointer self) noexcept;
    static void on_open(GApplication* application, GFile** files, gint count, const gchar* hint,
                        gpointer self) noexcept;
    static gboolean deliver_opened(gpointer self) noexcept;
    static gboolean set_default_icon(gpointer self) noexcept;
    // While a request's links are acted on, a window brought forward passes the request's token on.
    void offer_activation_token(const std::string& token);

    struct OpenRequest {
        std::vector<std::string> urls;
        std::string activation_token;  // empty: the request carried none
    };

    GObjectPtr<GtkApplication> application_;
    // Asked for as the platform starts, so its answer is usually in before the first window (see
    // create_window).
    DesktopAppearance appearance_;
    static constexpr std::chrono::milliseconds appearance_at_latest{100};
    std::shared_ptr<MainDispatcher> dispatcher_;
    std::shared_ptr<GtkWebviewDownloads> downloads_ = std::make_shared<GtkWebviewDownloads>();
    std::unique_ptr<WebEngine> engine_;  // loaded with the first window, once that is on screen
    std::vector<std::unique_ptr<LinuxWindow>> windows_;
    RunCallbacks callbacks_;
    // URL lists GApplication asked to open, in order, waiting for the main loop's next turn.
    std::vector<OpenRequest> opened_;
    guint deliver_source_ = 0;
    static constexpr guint icon_at_latest_s = 3;
    guint icon_source_ = 0;  // the icon is still to come for the windows shown so far
};

}  // namespace fw::gtk
