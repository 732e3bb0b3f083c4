#pragma once
// The WebKit engine behind the backend's WebEngine interface; the engine module answers its factory.

#include <expected>
#include <memory>
#include <string>

#include "framework/linux/web_engine.hpp"

namespace fw::gtk {

// Creates the web context and the network session the webviews share, with the downloads handled.
[[nodiscard]] std::expected<std::unique_ptr<WebEngine>, std::string> start_webkit_engine(const WebEngineSetup& setup);

}  // namespace fw::gtk
