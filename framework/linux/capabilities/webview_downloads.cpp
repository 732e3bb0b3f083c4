#include "framework/linux/capabilities/webview_downloads.hpp"

#include <utility>

namespace fw::gtk {

void GtkWebviewDownloads::on_finished(Listener listener) {
    listeners_.push_back(std::move(listener));
}

void GtkWebviewDownloads::report(const WebviewDownload& download) const {
    for (const auto& listener : listeners_) {
        listener(download);
    }
}

}  // namespace fw::gtk
