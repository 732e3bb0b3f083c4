/*
 * Builds the web context first, with the asset scheme and the bridge extension set up, then an
 * ephemeral or on-disk network session, and last the certificate policy, which applies to both
 * kinds. The caller gets the session only once all of this is done, so no webview can be created
 * from a half-configured one. If a folder cannot be located, an error is returned and the context
 * already made is released.
 */
#include "framework/linux/web/web_session.hpp"

#include <filesystem>

#include "framework/linux/web/asset_scheme.hpp"
#include "framework/linux/bridge/bridge_host.hpp"

namespace fw::gtk {

std::expected<WebSession, std::string> WebSession::create(const AppHandle& app, bool private_browsing) {
    WebSession session;
    session.context_ = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
    register_asset_scheme(session.context_.get(), app);
    load_bridge_extension(session.context_.get(), bridge_extension_directory());

    if (private_browsing) {
        session.network_ = GObjectPtr<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
    } else {
        const auto data = app.path().app_data_dir();
        const auto cache = app.path().app_cache_dir();
        if (!data || !cache) {
            // The error is read from the lookup that failed, the data folder's first if both did,
            // since error() may not be called on a result that holds a value.
            return std::unexpected("cannot locate the data folder: " + (data ? cache.error() : data.error()));
        }
        session.network_ = GObjectPtr<WebKitNetworkSession>::adopt(
            webkit_network_session_new(data->c_str(), cache->c_str()));
        // Without a storage file WebKit keeps cookies in memory only.
        const auto cookies = (*data / "cookies.sqlite").string();
        webkit_cookie_manager_set_persistent_storage(
            webkit_network_session_get_cookie_manager(session.network_.get()), cookies.c_str(),
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    // Certificates are always checked; a failure reaches the view, which never goes on to the page.
    webkit_network_session_set_tls_errors_policy(session.network_.get(), WEBKIT_TLS_ERRORS_POLICY_FAIL);
    return session;
}

}  // namespace fw::gtk
