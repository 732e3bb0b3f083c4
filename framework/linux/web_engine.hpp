#pragma once
// The web engine as the GTK backend sees it. WebKit and everything that talks to it live in a module of their
// own (framework/linux/web/), loaded once the first window is on screen: loading WebKit's library tree takes
// longer than bringing up GTK itself, and nothing before the first webview needs it.

#include <gtk/gtk.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/capabilities/webview_downloads.hpp"
#include "framework/core/config/app_config.hpp"

namespace fw::gtk {

// A window's webview: the framework's view of it, and the widget its window holds.
class EngineWebview : public Webview {
  public:
    [[nodiscard]] virtual GtkWidget* widget() const noexcept = 0;

    // `then` runs once, when the first load of the main frame has ended (finished or failed; main thread);
    // each callback given runs, in the order given.
    virtual void when_first_load_ends(std::function<void()> then) = 0;
};

// The engine's state every webview of the application shares (its web context and network session).
class WebEngine {
  public:
    WebEngine() = default;
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;
    virtual ~WebEngine() = default;

    // The webview of a configured window, not yet loading anything (the window puts it in place first).
    [[nodiscard]] virtual std::unique_ptr<EngineWebview> create_webview(const WindowConfig& config,
                                                                        const AppHandle& app) = 0;
};

struct WebEngineSetup {
    const AppHandle& app;
    bool private_browsing = false;
    // Each download the webviews start by themselves, once it has ended (main thread).
    std::function<void(const WebviewDownload&)> on_download;
};

using WebEngineFactory = std::expected<std::unique_ptr<WebEngine>, std::string> (*)(const WebEngineSetup&);

// The exported function of the engine module that answers its factory.
inline constexpr const char* web_engine_module_entry = "brivant_web_engine_factory";

// Loads the engine module (found beside the module this code is in) and starts the engine: the web context
// and the network session.
[[nodiscard]] std::expected<std::unique_ptr<WebEngine>, std::string> load_web_engine(const WebEngineSetup& setup);

}  // namespace fw::gtk
