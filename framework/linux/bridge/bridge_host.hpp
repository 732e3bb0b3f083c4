#pragma once
// Shell half of the page bridge: takes page calls in from one webview's web processes, with the calling
// frame's identity as the web process read it from WebKit, and sends each call's single answer back.

#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/core/ipc/call_tracker.hpp"
#include "framework/core/ipc/page_call.hpp"

namespace fw::gtk {

using CallSink = std::function<void(PageCall)>;

// Hands every page call of `view` to `sink` as a finished PageCall: its caller and page kind filled in, its
// body unread (the call pipeline reads it only if the call gets that far), and its responder tracked by
// `calls`, so that it is settled exactly once whatever happens to the page. The responder may be settled from
// any thread; the answer is handed to the main loop before it goes back to the page. Lives as long as the
// view.
void attach_bridge(WebKitWebView* view, std::string window_label, std::string webview_label,
                   std::shared_ptr<CallTracker> calls, CallSink sink);

// Makes new web processes of `context` load the bridge's extension from `directory`.
void load_bridge_extension(WebKitWebContext* context, std::string directory);

// The folder holding the bridge's web-process extension, in the module folder.
[[nodiscard]] std::string bridge_extension_directory();

}  // namespace fw::gtk
