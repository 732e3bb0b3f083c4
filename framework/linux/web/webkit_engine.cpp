#include "framework/linux/web/webkit_engine.hpp"

#include <utility>

#include "framework/linux/web/download_landing.hpp"
#include "framework/linux/web/spell_checking.hpp"
#include "framework/linux/web/test_tls.hpp"
#include "framework/linux/web/web_session.hpp"
#include "framework/linux/web/webview.hpp"

namespace fw::gtk {
namespace {

class WebKitEngine final : public WebEngine {
  public:
    WebKitEngine(WebSession session, std::unique_ptr<DownloadLanding> downloads, Trace trace)
        : downloads_(std::move(downloads)), session_(std::move(session)), trace_(trace) {}
    WebKitEngine(const WebKitEngine&) = delete;
    WebKitEngine& operator=(const WebKitEngine&) = delete;

    std::unique_ptr<EngineWebview> create_webview(const WindowConfig& config, const AppHandle& app) override {
        // The page's host is resolved by the network process while the webview and its web process start.
        if (config.url.scheme() == "https" || config.url.scheme() == "http") {
            webkit_network_session_prefetch_dns(session_.network(), std::string(config.url.hostname()).c_str());
        }
        auto webview = std::make_unique<LinuxWebview>(config.options, session_, app);
        if (!spell_checking_asked_) {
            // The dictionaries are loaded on a worker, which would compete with the first page for the
            // processors: they come once that page has loaded.
            spell_checking_asked_ = true;
            webview->when_first_load_ends([this, app] { enable_spell_checking(session_.context(), app.tasks(), trace_); });
        }
        if (!test_certificate_trusted_) {
            // A test build's certificate is trusted once the first page has been asked for rather than before:
            // reading it starts the TLS library, which would otherwise hold back the web process's start. It is
            // still in time: the web process asks this thread for the navigation's policy before it fetches
            // anything, so the network process has the certificate before any connection is made.
            webview->after_first_navigation([this, app] {
                if (!std::exchange(test_certificate_trusted_, true)) {
                    trust_test_certificate(session_.network(), app.config());
                }
            });
        }
        // The engine gives the trust to its network process alone, and does not give it again to the one it
        // starts when that one ended.
        webview->after_network_process_lost(
            [this, app] { trust_test_certificate(session_.network(), app.config()); });
        return webview;
    }

  private:
    std::unique_ptr<DownloadLanding> downloads_;  // outlives the session, whose downloads it handles
    WebSession session_;
    bool test_certificate_trusted_ = false;  // test builds; release builds have no certificate to trust
    Trace trace_;
    bool spell_checking_asked_ = false;
};

}  // namespace

std::expected<std::unique_ptr<WebEngine>, std::string> start_webkit_engine(const WebEngineSetup& setup) {
    auto session = WebSession::create(setup.app, setup.private_browsing);
    if (!session) {
        return std::unexpected(session.error());
    }
    auto downloads = std::make_unique<DownloadLanding>(setup.on_download);
    downloads->attach(session->network(), setup.app.path());
    return std::make_unique<WebKitEngine>(std::move(*session), std::move(downloads), setup.app.trace());
}

}  // namespace fw::gtk
