#pragma once
// The webview of a window: WebKitWebView with the configured user agent and settings, the page
// scripts injected at document start into every frame, and the plugins' navigation hooks consulted
// before every navigation (subframes and new-window requests included).

#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/config/app_config.hpp"
#include "framework/linux/gobject_ptr.hpp"
#include "framework/linux/web/load_recovery.hpp"
#include "framework/linux/web/web_session.hpp"
#include "framework/linux/web_engine.hpp"

namespace fw::gtk {

class LinuxWebview final : public EngineWebview {
  public:
    // Creates the widget; the caller puts it into its window and then calls navigate().
    LinuxWebview(const WindowOptions& options, const WebSession& session, AppHandle app);
    ~LinuxWebview() override;

    [[nodiscard]] const std::string& label() const noexcept override { return label_; }
    [[nodiscard]] const std::string& window_label() const noexcept override { return label_; }
    [[nodiscard]] const AppHandle& app_handle() const noexcept override { return app_; }
    void navigate(const Url& url) override;
    [[nodiscard]] PhysicalPosition position() const override;
    [[nodiscard]] PhysicalSize size() const override;
    void deliver_event(std::uint32_t handler, const std::string& message) override;

    [[nodiscard]] GtkWidget* widget() const noexcept override { return GTK_WIDGET(view_.get()); }
    void when_first_load_ends(std::function<void()> then) override {
        first_load_ended_.push_back(std::move(then));
    }
    // Runs `then` once, as soon as the first load this webview is asked for has been started (navigate()).
    void after_first_navigation(std::function<void()> then) { first_navigation_started_ = std::move(then); }
    // Runs `then` each time the engine's network process ended under a load of this webview, before the page
    // is loaded again (what the engine gave that process alone is lost with it).
    void after_network_process_lost(std::function<void()> then) {
        recovery_->after_network_process_lost(std::move(then));
    }

  private:
    static gboolean decide_response(WebKitResponsePolicyDecision* decision) noexcept;
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) noexcept;
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;
    static gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult* hit,
                                    gpointer self) noexcept;
    static void on_open_externally(GSimpleAction* action, GVariant* url, gpointer self) noexcept;
    // A page's request for a new window (or the user's, from the context menu): the navigation hooks judge
    // it, then the plugins' new-window hooks decide what happens instead; no second webview is made.
    void open_new_window(const Url& url, bool user_gesture) const;

    std::string label_;
    AppHandle app_;
    GObjectPtr<WebKitWebView> view_;
    GObjectPtr<GSimpleAction> open_externally_;  // the context menu's items in place of "open in new window"
    std::vector<std::function<void()>> first_load_ended_;
    std::function<void()> first_navigation_started_;
    std::unique_ptr<LoadRecovery> recovery_;  // after view_: disconnects from it before it goes
};

}  // namespace fw::gtk
