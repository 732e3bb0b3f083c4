#pragma once
// Keeps a webview from ever being left blank or dead on its home origin (the origin of the window's configured
// page):
// - a top-level load of the home origin that the shell or a local page started and that cannot reach the
//   server (no network, name not resolved, refused, timed out) or gets a 5xx answer shows the offline page,
//   which is retried with a growing delay and at once when the system reports the network back;
// - a top-level load of the home origin with a certificate that is not trusted shows the offline page's
//   certificate form with the reason, and nothing goes on to the page;
// - a web process that ends (crash, memory, killed) or stops responding for a grace period is reloaded, at
//   once and then after a growing delay, until it ends too often and the offline page waits for the user;
//   the calls its page had in flight are rejected, each once;
// - when the engine's network process ends (seen by its end, or by a top-level load it failed), the web
//   process, which cannot reach the engine's next network process, is ended, and so the page shown reloaded;
// - no navigation the shell did not arm reaches the offline page (a window or a frame).
// Loads a remote page of the product starts itself (links, its own navigations) and subframes are left to
// the page. Test builds trace: offline <problem> <target>, retry <url>, load-failed <domain> <code> <url>,
// web-process-terminated <reason>, page-calls-rejected <n>, web-process-responsive yes/no,
// web-process-unresponsive, network-available, navigation refused <url>, network-process-lost <shown page>.

#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/ipc/call_tracker.hpp"
#include "framework/core/recovery/crash_policy.hpp"
#include "framework/core/recovery/offline_page.hpp"
#include "framework/core/recovery/retry_schedule.hpp"
#include "framework/linux/gobject_ptr.hpp"
#include "framework/linux/main_loop_timer.hpp"
#include "framework/linux/web/network_process_watch.hpp"

namespace fw::gtk {

class LoadRecovery {
  public:
    // Connects to `view`, which must outlive this object; connect it before any other "decide-policy"
    // handler so a refused navigation to the offline page reaches no one else. `home` is the window's
    // configured page; `calls` are the view's page calls, rejected when its web process ends.
    LoadRecovery(WebKitWebView* view, AppHandle app, std::optional<Url> home,
                 std::shared_ptr<CallTracker> calls);
    ~LoadRecovery();
    LoadRecovery(const LoadRecovery&) = delete;
    LoadRecovery& operator=(const LoadRecovery&) = delete;

    // The shell is about to load `url` into the view itself: if that load fails, it is recovered.
    void expect_shell_load(std::string url);
    // Runs `then` each time the engine's network process was found lost, at the next navigation's policy
    // decision (the page loaded again), before that navigation fetches anything.
    void after_network_process_lost(std::function<void()> then) { network_process_lost_ = std::move(then); }

  private:
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) noexcept;
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;
    static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri, GError* error,
                                   gpointer self) noexcept;
    static gboolean on_tls_errors(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                                  GTlsCertificateFlags errors, gpointer self) noexcept;
    static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                          gpointer self) noexcept;
    static void on_responsive_changed(GObject* view, GParamSpec* property, gpointer self) noexcept;
    static void on_network_changed(GNetworkMonitor* monitor, gboolean available, gpointer self) noexcept;

    [[nodiscard]] bool refuse_offline_navigation(WebKitNavigationPolicyDecision* decision, bool new_window);
    [[nodiscard]] bool refuse_server_error(WebKitResponsePolicyDecision* decision);
    [[nodiscard]] bool on_home_origin(const char* uri) const;
    void recover_failed_load(const char* uri, const GError* error);
    void recover_ended_process();
    void recover_lost_network_process();
    // Shows the offline page; with `retry_after`, the shell loads the target again after that delay.
    void show_offline(OfflinePage page, std::optional<std::chrono::milliseconds> retry_after);
    void start_retry_countdown();
    void load_target(const std::string& url);
    [[nodiscard]] std::string shown_page() const;

    WebKitWebView* view_;
    AppHandle app_;
    std::optional<Origin> home_origin_;
    std::string home_url_;
    std::shared_ptr<CallTracker> calls_;
    GObjectPtr<GNetworkMonitor> network_;

    std::string token_;                // the one offline page address that may be loaded now
    std::string expected_load_;        // a load the shell asked for, until it starts
    bool load_recovered_ = false;      // whether the load in progress is the shell's or a local page's
    std::optional<int> server_error_;  // the 5xx status that stopped the load in progress
    std::string committed_;            // the page shown now
    std::optional<OfflinePage> offline_;  // what the offline page shows, while it is shown or loading
    bool retrying_ = false;
    std::optional<std::chrono::milliseconds> retry_pending_;  // the countdown the offline page shows

    RetrySchedule retries_;
    CrashPolicy crashes_;
    MainLoopTimer retry_timer_;
    MainLoopTimer hang_timer_;
    MainLoopTimer lost_timer_;
    std::function<void()> network_process_lost_;
    bool network_process_replaced_ = false;  // a network process was lost since the last navigation
    NetworkProcessWatch network_watch_;      // last: stops watching before the rest goes
};

}  // namespace fw::gtk
