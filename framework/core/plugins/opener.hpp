#pragma once
// The opener plugin: the place of the system's default-handler launch (the UrlOpener capability) among
// the plugins, and what becomes of a page's requests for a new window.

#include "framework/core/app/plugin.hpp"

namespace fw::plugins {

struct OpenerOptions {
    // No second webview is ever created. With this set, a new-window request the user made (a click on a
    // target=_blank link, a window.open in a click handler) for an http, https, mailto or tel URL goes to
    // the system's default handler; otherwise, and for every other request, nothing opens.
    bool open_new_windows_externally = true;
};

[[nodiscard]] Plugin opener(OpenerOptions options = {});

// Whether a new-window request for `url` is handed to the default handler under the rule above.
[[nodiscard]] bool opens_externally(const Url& url, bool user_gesture) noexcept;

}  // namespace fw::plugins
