#pragma once
// The webview-downloads capability of the GTK backend: the listeners, registered before the web engine is
// loaded; the engine's download handling (web/download_landing) reports each download here once it ends.

#include <vector>

#include "framework/core/capabilities/webview_downloads.hpp"

namespace fw::gtk {

class GtkWebviewDownloads final : public WebviewDownloads {
  public:
    void on_finished(Listener listener) override;

    // Tells every listener, in the order they came (main thread).
    void report(const WebviewDownload& download);

  private:
    std::vector<Listener> listeners_;
};

}  // namespace fw::gtk
