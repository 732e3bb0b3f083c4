#pragma once
// What the window and webview commands share: the window or webview a call is about, and the JSON form of
// their sizes and positions.

#include <expected>
#include <string>

#include "framework/core/app/command.hpp"
#include "framework/core/app/webview.hpp"

namespace fw {

class AppHandle;

// The window named by the call's optional `label` argument, else the calling window; "window not found" when
// there is none of that label, or the argument error.
[[nodiscard]] std::expected<const Window*, std::string> target_window(const AppHandle& app,
                                                                      const CommandCall& call);
// The same for webviews: "webview not found".
[[nodiscard]] std::expected<const Webview*, std::string> target_webview(const AppHandle& app,
                                                                        const CommandCall& call);

// {"width", "height"} and {"x", "y"}, in physical pixels.
[[nodiscard]] Json size_json(PhysicalSize size);
[[nodiscard]] Json position_json(PhysicalPosition position);

}  // namespace fw
