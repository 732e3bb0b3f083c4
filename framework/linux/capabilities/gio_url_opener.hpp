#pragma once
// UrlOpener through GIO's default-handler launch: the handler registered for the URL's scheme (inside a
// sandbox GIO asks the desktop portal instead). The launch carries a startup-notification context of the
// display, so the handler's window may come to the front.

#include "framework/core/capabilities/url_opener.hpp"

namespace fw::gtk {

class GioUrlOpener final : public UrlOpener {
  public:
    void open_url(std::string_view url, Done done) override;
};

}  // namespace fw::gtk
