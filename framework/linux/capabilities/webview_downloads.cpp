#include "framework/linux/capabilities/webview_downloads.hpp"

#include <utility>

namespace fw::gtk {

void GtkWebviewDownloads::on_finished(Listener listener) {
    listeners_.push_back(std::move(listener));
}

void GtkWebviewDownloads::report(const WebviewDownload& download) {
    // By index: a listener may add another, which moves the list.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        listeners_[i](download);
    }
}

}  // namespace fw::gtk
