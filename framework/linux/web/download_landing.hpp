#pragma once
// Downloads the webview starts by itself, on WebKitGTK. WebKit writes the body into a hidden temporary file
// in the Downloads folder; once it is complete the file takes its free name in one step that never replaces
// anything, and a failed or cancelled download removes it.

#include <webkit/webkit.h>

#include <functional>
#include <utility>

#include "framework/core/capabilities/webview_downloads.hpp"
#include "framework/core/paths/path_resolver.hpp"
#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {

class DownloadLanding {
  public:
    using Report = std::function<void(const WebviewDownload&)>;

    // `report` hears of each download once it has ended (main thread).
    explicit DownloadLanding(Report report) : report_(std::move(report)) {}
    DownloadLanding(const DownloadLanding&) = delete;
    DownloadLanding& operator=(const DownloadLanding&) = delete;
    ~DownloadLanding();

    // Takes over the downloads of `network` (main thread). `paths` and this object must outlive the session.
    void attach(WebKitNetworkSession* network, const PathResolver& paths);

  private:
    static void on_download_started(WebKitNetworkSession* network, WebKitDownload* download, gpointer self) noexcept;

    GObjectPtr<WebKitNetworkSession> network_;
    const PathResolver* paths_ = nullptr;
    Report report_;
};

}  // namespace fw::gtk
