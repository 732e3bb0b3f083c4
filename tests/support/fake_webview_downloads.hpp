#pragma once
// The webview's downloads without a webview: a test ends a download with finish(), and every listener hears
// of it, in the order they subscribed, as the backend's would.

#include <vector>

#include "framework/core/capabilities/webview_downloads.hpp"

namespace fw::testing {

class FakeWebviewDownloads final : public WebviewDownloads {
  public:
    void on_finished(Listener listener) override { listeners.push_back(std::move(listener)); }
    void finish(const WebviewDownload& download) {
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            listeners[i](download);
        }
    }

    std::vector<Listener> listeners;
};

}  // namespace fw::testing
