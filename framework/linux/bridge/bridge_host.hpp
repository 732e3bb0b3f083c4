#pragma once
// Shell half of the page bridge: receives page calls from one webview's web processes, with the calling
// frame's identity as the web process read it from WebKit, and sends each call's single answer back.

#include <webkit/webkit.h>

#include <functional>
#include <string>

#include "framework/core/ipc/call_body.hpp"

namespace fw::gtk {

using CallSink = std::function<void(ipc::IncomingCall)>;

// Routes every page call of `view` to `sink`, its body unread (the sink judges the call first). The responder
// of each call may be answered from any thread; the answer is handed to the main loop before it goes
// back to the page. Lives as long as the view.
void attach_bridge(WebKitWebView* view, std::string window_label, std::string webview_label, CallSink sink);

// Makes new web processes of `context` load the bridge's extension from `directory`.
void load_bridge_extension(WebKitWebContext* context, std::string directory);

// The folder holding the bridge's web-process extension, in the module folder.
[[nodiscard]] std::string bridge_extension_directory();

}  // namespace fw::gtk
