#pragma once
// The WebKit objects every webview of the application shares: the web context (with the asset
// scheme) and the network session (cookies and site data in the application's data folder).

#include <webkit/webkit.h>

#include <expected>
#include <string>

#include "framework/core/app/app_handle.hpp"
#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {

class WebSession {
  public:
    // Persistent session in <data dir>/<identifier> and <cache dir>/<identifier>, or an ephemeral one
    // for private browsing.
    [[nodiscard]] static std::expected<WebSession, std::string> create(const AppHandle& app,
                                                                       bool private_browsing);

    [[nodiscard]] WebKitWebContext* context() const noexcept { return context_.get(); }
    [[nodiscard]] WebKitNetworkSession* network() const noexcept { return network_.get(); }

  private:
    GObjectPtr<WebKitWebContext> context_;
    GObjectPtr<WebKitNetworkSession> network_;
};

}  // namespace fw::gtk
