#pragma once
// Downloads the webview starts by itself, on WebKitGTK. WebKit writes the body into a hidden temporary file
// in the Downloads folder; once it is complete the file takes its free name in one step that never replaces
// anything, and a failed or cancelled download removes it.

#include <webkit/webkit.h>

#include <vector>

#include "framework/core/capabilities/webview_downloads.hpp"
#include "framework/core/paths/path_resolver.hpp"

namespace fw::gtk {

class GtkWebviewDownloads final : public WebviewDownloads {
  public:
    void on_finished(Listener listener) override;

    // Takes over the downloads of `network` (main thread). `paths` must outlive the session.
    void attach(WebKitNetworkSession* network, const PathResolver& paths);

    void report(const WebviewDownload& download) const;

  private:
    static void on_download_started(WebKitNetworkSession* network, WebKitDownload* download, gpointer self) noexcept;

    const PathResolver* paths_ = nullptr;
    std::vector<Listener> listeners_;
};

}  // namespace fw::gtk
