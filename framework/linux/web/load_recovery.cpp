#include "framework/linux/web/load_recovery.hpp"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <utility>
#include <fmt/format.h>

#include "framework/core/assets/asset_address.hpp"

namespace fw::gtk {
namespace {

using std::chrono::milliseconds;

// A web process that stopped answering gets this long to come back before it is ended and reloaded; the
// engine itself reports it unresponsive only after a few seconds without an answer.
constexpr milliseconds unresponsive_grace{std::chrono::seconds(5)};

// 128 random bits from the kernel, as hex: no page can guess the next offline page address.
std::string random_token() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        }
    }
    std::string token;
    for (const auto byte : bytes) {
        token += fmt::format("{:02x}", byte);
    }
    return token;
}

// What a failed load of the home origin means for the user, or nothing when it is not a failure to reach
// the server (cancelled, replaced by another load, refused by a navigation rule, a download).
std::optional<LoadProblem> problem_of(const GError* error) {
    if (error->domain == WEBKIT_POLICY_ERROR || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
        return std::nullopt;
    }
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        const bool transport = error->code == WEBKIT_NETWORK_ERROR_TRANSPORT || error->code == WEBKIT_NETWORK_ERROR_FAILED;
        return transport ? std::optional(LoadProblem::unreachable) : std::nullopt;
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        return LoadProblem::timed_out;
    }
    // Name resolution, refused or reset connections, unreachable hosts and networks, TLS handshakes that
    // failed for another reason than the certificate: the server cannot be reached from here now.
    return LoadProblem::unreachable;
}

// WebKit's own failure of a load it could not carry out: above all a load under way when the engine's network
// process ended. The engine starts a new network process, but the web process that lost its own never reaches
// the new one (WebKitGTK 2.50 to 2.54): its page's requests and navigations then wait forever. WebKitGTK 2.52
// and 2.54 with libsoup 3.6 are seen to end their network process now and then, its heap corrupted, while a
// page's links turn into downloads.
bool lost_by_engine(const GError* error) {
    constexpr int internal_error = 300;
    return g_strcmp0(g_quark_to_string(error->domain), "WebKitErrorDomain") == 0 &&
           error->code == internal_error;
}

// The most telling reason when a certificate fails several checks comes first.
CertificateProblem certificate_problem_of(GTlsCertificateFlags errors) {
    constexpr std::pair<GTlsCertificateFlags, CertificateProblem> reasons[] = {
        {G_TLS_CERTIFICATE_REVOKED, CertificateProblem::revoked},
        {G_TLS_CERTIFICATE_BAD_IDENTITY, CertificateProblem::wrong_host},
        {G_TLS_CERTIFICATE_UNKNOWN_CA, CertificateProblem::unknown_authority},
        {G_TLS_CERTIFICATE_EXPIRED, CertificateProblem::expired},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, CertificateProblem::not_yet_valid},
        {G_TLS_CERTIFICATE_INSECURE, CertificateProblem::insecure},
    };
    for (const auto& [flag, problem] : reasons) {
        if ((errors & flag) != 0) {
            return problem;
        }
    }
    return CertificateProblem::other;
}

std::string_view termination_name(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "memory";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "ended";
    }
    return "ended";
}

bool is_offline_page(std::string_view uri) {
    const auto url = parse_url(uri);
    return url && is_offline_page_address(*url);
}

}  // namespace

LoadRecovery::LoadRecovery(WebKitWebView* view, AppHandle app, std::optional<Url> home,
                           std::shared_ptr<CallTracker> calls)
    : view_(view),
      app_(std::move(app)),
      calls_(std::move(calls)),
      network_watch_([this] { recover_lost_network_process(); }) {
    if (home) {
        home_origin_ = home->origin();
        home_url_ = std::string(home->href());
    }
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(on_responsive_changed), this);
    network_ = GObjectPtr<GNetworkMonitor>::ref(g_network_monitor_get_default());
    if (network_) {
        g_signal_connect(network_.get(), "network-changed", G_CALLBACK(on_network_changed), this);
    }
}

LoadRecovery::~LoadRecovery() {
    g_signal_handlers_disconnect_by_data(view_, this);
    if (network_) {
        g_signal_handlers_disconnect_by_data(network_.get(), this);
    }
}

void LoadRecovery::expect_shell_load(std::string url) {
    expected_load_ = std::move(url);
}

bool LoadRecovery::on_home_origin(const char* uri) const {
    if (!home_origin_ || uri == nullptr) {
        return false;
    }
    const auto url = parse_url(uri);
    return url && url->origin().same_origin(*home_origin_);
}

std::string LoadRecovery::shown_page() const {
    if (offline_) {
        return offline_->target;
    }
    if (!committed_.empty()) {
        return committed_;
    }
    const char* uri = webkit_web_view_get_uri(view_);
    return uri != nullptr && *uri != '\0' ? std::string(uri) : home_url_;
}

// --- navigation and response decisions ---

gboolean LoadRecovery::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self) noexcept {
    auto* recovery = static_cast<LoadRecovery*>(self);
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE &&
        std::exchange(recovery->network_process_replaced_, false) && recovery->network_process_lost_) {
        // The first navigation after a lost network process: by now the engine has a new one, and this page's
        // requests wait for this answer.
        recovery->network_process_lost_();
    }
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            return recovery->refuse_offline_navigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision),
                                                       type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
                       ? TRUE
                       : FALSE;
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
            return recovery->refuse_server_error(WEBKIT_RESPONSE_POLICY_DECISION(decision)) ? TRUE : FALSE;
    }
    return FALSE;
}

bool LoadRecovery::refuse_offline_navigation(WebKitNavigationPolicyDecision* decision, bool new_window) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const auto url = parse_url(uri != nullptr ? uri : "");
    if (!url || !is_offline_page_address(*url)) {
        return false;
    }
    // Only the address the shell armed for its own load passes, in this window.
    if (!new_window && !token_.empty() && offline_page_token(*url) == token_) {
        return false;
    }
    app_.trace().line("navigation refused", uri);
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    return true;
}

bool LoadRecovery::refuse_server_error(WebKitResponsePolicyDecision* decision) {
    if (!load_recovered_ || webkit_response_policy_decision_is_main_frame_main_resource(decision) == FALSE) {
        return false;
    }
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const auto status = static_cast<int>(webkit_uri_response_get_status_code(response));
    if (status < 500 || status > 599 || !on_home_origin(webkit_uri_response_get_uri(response))) {
        return false;
    }
    server_error_ = status;
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    return true;
}

// --- loads ---

void LoadRecovery::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
    auto* recovery = static_cast<LoadRecovery*>(self);
    const char* raw = webkit_web_view_get_uri(view);
    const std::string uri = raw != nullptr ? raw : "";
    if (event == WEBKIT_LOAD_STARTED) {
        // The shell's own loads, and loads started from a local page (the placeholder's forward, the offline
        // page's retry button) or from nothing yet, are the shell's to recover.
        recovery->load_recovered_ = (!recovery->expected_load_.empty() && uri == recovery->expected_load_) ||
                                    recovery->committed_.empty() || is_asset_url(recovery->committed_);
        recovery->expected_load_.clear();
        recovery->server_error_.reset();
        if (!is_offline_page(uri)) {
            // Leaving the offline page: its address is spent, and a load is under way.
            recovery->token_.clear();
            recovery->retry_timer_.cancel();
        }
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        recovery->network_watch_.arm();  // the engine's network process of the moment, by now running
        recovery->committed_ = uri;
        if (is_offline_page(uri)) {
            recovery->start_retry_countdown();
        } else {
            recovery->offline_.reset();
            recovery->retrying_ = false;
            if (recovery->on_home_origin(uri.c_str())) {
                recovery->retries_.reset();
            }
        }
    }
}

gboolean LoadRecovery::on_load_failed(WebKitWebView* /*view*/, WebKitLoadEvent event, const char* uri,
                                      GError* error, gpointer self) noexcept {
    auto* recovery = static_cast<LoadRecovery*>(self);
    recovery->app_.trace().line(
        "load-failed", fmt::format("{} {} {}", g_quark_to_string(error->domain), error->code, uri ? uri : ""));
    // The engine's error page would take the page's place, in a web process that can reach nothing any more.
    if (event != WEBKIT_LOAD_COMMITTED && lost_by_engine(error)) {
        recovery->recover_lost_network_process();
        return TRUE;
    }
    // A page that failed after it began to show is the page's own; so is a load the product started itself.
    if (event == WEBKIT_LOAD_COMMITTED || !recovery->load_recovered_ || !recovery->on_home_origin(uri)) {
        return FALSE;
    }
    recovery->recover_failed_load(uri, error);
    return TRUE;
}

void LoadRecovery::recover_failed_load(const char* uri, const GError* error) {
    auto problem = server_error_ ? std::optional(LoadProblem::server_error) : problem_of(error);
    if (!problem) {
        return;
    }
    if (problem != LoadProblem::server_error && network_ &&
        g_network_monitor_get_network_available(network_.get()) == FALSE) {
        problem = LoadProblem::no_network;
    }
    retrying_ = false;
    show_offline(OfflinePage{.problem = *problem, .target = uri, .status = server_error_}, retries_.next());
}

gboolean LoadRecovery::on_tls_errors(WebKitWebView* /*view*/, const char* uri, GTlsCertificate* /*certificate*/,
                                     GTlsCertificateFlags errors, gpointer self) noexcept {
    auto* recovery = static_cast<LoadRecovery*>(self);
    if (!recovery->on_home_origin(uri)) {
        return FALSE;
    }
    // Whoever started the load: the home origin is never shown over a certificate that is not trusted, and
    // the form offers no way on.
    recovery->retrying_ = false;
    recovery->show_offline(OfflinePage{.problem = LoadProblem::certificate,
                                       .target = uri,
                                       .certificate = certificate_problem_of(errors)},
                           std::nullopt);
    return TRUE;
}

void LoadRecovery::show_offline(OfflinePage page, std::optional<milliseconds> retry_after) {
    retry_timer_.cancel();
    // The countdown starts when the page shows it (a new web process may take a while to start).
    retry_pending_.reset();
    if (retry_after && retries_by_itself(page.problem)) {
        page.retry_in = std::chrono::ceil<std::chrono::seconds>(*retry_after);
        retry_pending_ = retry_after;
    }
    token_ = random_token();
    const auto address = offline_page_address(page, token_);
    app_.trace().line("offline", fmt::format("{} {}", problem_name(page.problem), page.target));
    offline_ = std::move(page);
    expected_load_ = address;
    webkit_web_view_load_uri(view_, address.c_str());
}

void LoadRecovery::start_retry_countdown() {
    if (!retry_pending_) {
        return;
    }
    retry_timer_.start(*retry_pending_, [this] {
        if (offline_) {
            load_target(offline_->target);
        }
    });
    retry_pending_.reset();
}

void LoadRecovery::load_target(const std::string& url) {
    retrying_ = true;
    app_.trace().line("retry", url);
    expected_load_ = url;
    webkit_web_view_load_uri(view_, url.c_str());
}

// --- the web process ---

// The web process that lost its network process is ended (not from inside the engine's signal), which reloads
// the page shown in a new one that reaches the engine's new network process; a click whose download was lost
// is clicked again from there.
void LoadRecovery::recover_lost_network_process() {
    if (std::exchange(network_process_replaced_, true)) {
        return;  // seen already: by the end of the process, or by a load it failed
    }
    app_.trace().line("network-process-lost", shown_page());
    lost_timer_.start(milliseconds(0), [this] { webkit_web_view_terminate_web_process(view_); });
}

void LoadRecovery::on_web_process_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason reason,
                                             gpointer self) noexcept {
    auto* recovery = static_cast<LoadRecovery*>(self);
    recovery->app_.trace().line("web-process-terminated", termination_name(reason));
    recovery->hang_timer_.cancel();
    const auto rejected = recovery->calls_->reject_open();
    recovery->app_.trace().line("page-calls-rejected", std::to_string(rejected));
    recovery->recover_ended_process();
}

void LoadRecovery::recover_ended_process() {
    const std::string target = shown_page();
    const auto decision = crashes_.on_crash(CrashPolicy::Clock::now());
    if (offline_ && is_offline_page(committed_)) {
        // The offline page itself went down: show it again as it was.
        auto page = *offline_;
        const bool retry = page.retry_in.has_value();
        show_offline(std::move(page), retry ? std::optional(retries_.next()) : std::nullopt);
        return;
    }
    if (const auto* reload = std::get_if<ReloadAfter>(&decision)) {
        if (reload->delay.count() == 0) {
            load_target(target);
        } else {
            show_offline(OfflinePage{.problem = LoadProblem::crashed, .target = target}, reload->delay);
        }
        return;
    }
    show_offline(OfflinePage{.problem = LoadProblem::crashed_repeatedly, .target = target}, std::nullopt);
}

void LoadRecovery::on_responsive_changed(GObject* /*view*/, GParamSpec* /*property*/, gpointer self) noexcept {
    auto* recovery = static_cast<LoadRecovery*>(self);
    const bool responsive = webkit_web_view_get_is_web_process_responsive(recovery->view_) != FALSE;
    recovery->app_.trace().line("web-process-responsive", responsive ? "yes" : "no");
    if (responsive) {
        recovery->hang_timer_.cancel();
        return;
    }
    recovery->hang_timer_.start(unresponsive_grace, [recovery] {
        if (webkit_web_view_get_is_web_process_responsive(recovery->view_) == FALSE) {
            recovery->app_.trace().line("web-process-unresponsive");
            // Ends in "web-process-terminated", which reloads like any other end.
            webkit_web_view_terminate_web_process(recovery->view_);
        }
    });
}

// --- the network ---

void LoadRecovery::on_network_changed(GNetworkMonitor* /*monitor*/, gboolean available, gpointer self) noexcept {
    auto* recovery = static_cast<LoadRecovery*>(self);
    const auto& offline = recovery->offline_;
    if (available == FALSE || !offline || recovery->retrying_ || offline->problem == LoadProblem::crashed ||
        offline->problem == LoadProblem::crashed_repeatedly) {
        return;
    }
    recovery->app_.trace().line("network-available");
    recovery->retry_timer_.cancel();
    recovery->load_target(offline->target);
}

}  // namespace fw::gtk
