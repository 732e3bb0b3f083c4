#pragma once
// The webview's context menu, cut down to what works in a window that never opens a second one: "open in new
// window" items become "open in the browser" (the new-window rule: http, https, mailto and tel go to the
// desktop's default handler, nothing else), downloads are offered only for what the webview can download
// (they land in the Downloads folder like any download it starts), the inspector only in debug builds, and
// nothing that leads nowhere.

#include <webkit/webkit.h>

#include <string>

namespace fw::gtk {

// Rewrites `menu` as proposed for `hit`. `open_externally` (parameter: the URL, "s") is what the items that
// replace "open in new window" run.
void keep_working_items(WebKitContextMenu* menu, WebKitHitTestResult* hit, GAction* open_externally);

// The menu's items as names: the engine's own action names ("copy-link-to-clipboard"), the label of an item
// of ours, "separator"; comma-separated.
[[nodiscard]] std::string describe_items(WebKitContextMenu* menu);

}  // namespace fw::gtk
