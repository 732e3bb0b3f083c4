#include "framework/linux/web/webview.hpp"

#include <utility>

#include "framework/core/files/suggested_name.hpp"
#include "framework/js/page_globals.hpp"
#include "framework/linux/bridge/bridge_host.hpp"
#include "framework/linux/physical_pixels.hpp"
#include "framework/linux/web/context_menu.hpp"
#include "framework/linux/web/file_chooser.hpp"

namespace fw::gtk {
namespace {

GObjectPtr<WebKitUserContentManager> page_scripts(const AppHandle& app) {
    auto manager = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    for (const auto script : app.page_scripts()) {
        const std::string source(script);
        WebKitUserScript* user_script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager.get(), user_script);
        webkit_user_script_unref(user_script);
    }
    return manager;
}

GObjectPtr<WebKitSettings> settings_for(const WindowOptions& options) {
    auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
    webkit_settings_set_user_agent(settings.get(), options.user_agent.c_str());
#ifdef NDEBUG
    constexpr bool with_inspector = false;
#else
    constexpr bool with_inspector = true;
#endif
    // The inspector is a development tool: debug builds only.
    webkit_settings_set_enable_developer_extras(settings.get(), with_inspector ? TRUE : FALSE);
    webkit_settings_set_enable_javascript(settings.get(), TRUE);
    return settings;
}

// The page the configuration gives the window, whose origin the webview keeps from going blank.
std::optional<Url> configured_url(const AppHandle& app, const std::string& label) {
    for (const auto& window : app.config().windows) {
        if (window.options.label == label) {
            return window.url;
        }
    }
    return std::nullopt;
}

}  // namespace

LinuxWebview::LinuxWebview(const WindowOptions& options, const WebSession& session, AppHandle app)
    : label_(options.label), app_(std::move(app)) {
    auto settings = settings_for(options);
    auto scripts = page_scripts(app_);
    view_ = GObjectPtr<WebKitWebView>::ref_sink(WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", session.context(), "network-session", session.network(),
        "user-content-manager", scripts.get(), "settings", settings.get(), nullptr)));
    // The page calls of this view: the bridge endpoint tracks each, load recovery rejects the open ones when
    // the web process ends.
    const auto calls = CallTracker::create();
    // First, so its refusals of the offline page's address reach no other handler.
    recovery_ = std::make_unique<LoadRecovery>(view_.get(), app_, configured_url(app_, options.label), calls);
    g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
    open_externally_ =
        GObjectPtr<GSimpleAction>::adopt(g_simple_action_new("open-externally", G_VARIANT_TYPE_STRING));
    g_signal_connect(open_externally_.get(), "activate", G_CALLBACK(on_open_externally), this);
    g_signal_connect(view_.get(), "context-menu", G_CALLBACK(on_context_menu), this);
    g_signal_connect(view_.get(), "run-file-chooser", G_CALLBACK(run_file_chooser), nullptr);
    attach_bridge(view_.get(), options.label, label_, calls,
                  [app = app_](PageCall call) { app.receive(std::move(call)); });
}

LinuxWebview::~LinuxWebview() {
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    g_signal_handlers_disconnect_by_data(open_externally_.get(), this);
}

void LinuxWebview::navigate(const Url& url) {
    recovery_->expect_shell_load(std::string(url.href()));
    webkit_web_view_load_uri(view_.get(), std::string(url.href()).c_str());
    if (auto then = std::exchange(first_navigation_started_, {})) {
        then();
    }
}

// A response marked as an attachment, or a page the webview cannot show, is saved as a download (into the
// Downloads folder, see capabilities/webview_downloads) like a browser does, rather than dropped.
gboolean LinuxWebview::decide_response(WebKitResponsePolicyDecision* decision) noexcept {
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* disposition = headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    const bool attachment = disposition != nullptr && files::is_attachment(disposition);
    const bool unshowable = webkit_response_policy_decision_is_main_frame_main_resource(decision) != FALSE &&
                            webkit_response_policy_decision_is_mime_type_supported(decision) == FALSE;
    if (!attachment && !unshowable) {
        return FALSE;
    }
    webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
    return TRUE;
}

gboolean LinuxWebview::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self) noexcept {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* webview = static_cast<LinuxWebview*>(self);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    webview->app_.trace().line(
        type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? "navigation new-window" : "navigation",
        uri != nullptr ? uri : "");
    // A target the URL parser cannot read gives the hooks nothing to judge; WebKit's default applies.
    const auto url = parse_url(uri != nullptr ? uri : "");
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        if (url) {
            webview->open_new_window(*url, webkit_navigation_action_is_user_gesture(action) != FALSE);
        }
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (url && !webview->app_.allow_navigation(*webview, *url)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

void LinuxWebview::open_new_window(const Url& url, bool user_gesture) const {
    if (app_.allow_navigation(*this, url)) {
        app_.request_new_window(*this, url, user_gesture);
    }
}

gboolean LinuxWebview::on_context_menu(WebKitWebView* /*view*/, WebKitContextMenu* menu,
                                       WebKitHitTestResult* hit, gpointer self) noexcept {
    auto* webview = static_cast<LinuxWebview*>(self);
    keep_working_items(menu, hit, G_ACTION(webview->open_externally_.get()));
    if (webview->app_.trace().enabled()) {
        webview->app_.trace().line("context-menu", describe_items(menu));
    }
    return FALSE;
}

void LinuxWebview::on_open_externally(GSimpleAction* /*action*/, GVariant* url, gpointer self) noexcept {
    const auto target = parse_url(g_variant_get_string(url, nullptr));
    if (target) {
        // The user picked the item: a gesture, as a click on a link opening a new window is.
        static_cast<LinuxWebview*>(self)->open_new_window(*target, true);
    }
}

void LinuxWebview::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
    auto* webview = static_cast<LinuxWebview*>(self);
    if (event != WEBKIT_LOAD_FINISHED) {
        return;
    }
    if (webview->label_ == "main") {
        const char* uri = webkit_web_view_get_uri(view);
        webview->app_.trace().line("load-finished", uri != nullptr ? uri : "");
    }
    for (const auto& then : std::exchange(webview->first_load_ended_, {})) {
        then();
    }
}

PhysicalPosition LinuxWebview::position() const {
    return position_in_window(widget());
}

PhysicalSize LinuxWebview::size() const {
    return widget_size(widget());
}

void LinuxWebview::deliver_event(std::uint32_t handler, const std::string& message) {
    // The page API defines the event delivery function as a fixed, hidden property of the top-level window.
    // It is called with the handler number and the message as the function's arguments, never written into
    // script text; the message travels as its JSON text and is read with JSON.parse.
    static constexpr std::string_view call_delivery =
        "const found = Object.getOwnPropertyDescriptor(window, name);"
        "if (found && typeof found.value === 'function') { found.value(handler, JSON.parse(message)); }";
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "name", "s", page_globals::event_delivery);
    g_variant_dict_insert(&arguments, "handler", "u", handler);
    g_variant_dict_insert(&arguments, "message", "s", message.c_str());
    const GVariantPtr values(g_variant_ref_sink(g_variant_dict_end(&arguments)));
    webkit_web_view_call_async_javascript_function(view_.get(), call_delivery.data(),
                                                   static_cast<gssize>(call_delivery.size()), values.get(),
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace fw::gtk
