#include "framework/core/plugins/opener.hpp"

#include <array>
#include <string_view>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/capabilities/url_opener.hpp"

namespace fw::plugins {

bool opens_externally(const Url& url, bool user_gesture) noexcept {
    // Web pages, mail and phone links: what a user who clicked expects another program to show. Anything
    // else (file:, custom schemes, javascript:) could start arbitrary programs, and a request without a
    // gesture is a page acting on its own.
    constexpr std::array<std::string_view, 4> schemes{"http", "https", "mailto", "tel"};
    if (!user_gesture) {
        return false;
    }
    for (const auto scheme : schemes) {
        if (url.scheme() == scheme) {
            return true;
        }
    }
    return false;
}

Plugin opener(OpenerOptions options) {
    Plugin plugin{.name = "opener"};
    if (options.open_new_windows_externally) {
        plugin.on_new_window = [](const Webview& webview, const Url& url, bool user_gesture) {
            if (opens_externally(url, user_gesture)) {
                webview.app_handle().state<UrlOpener>().open_url(url.href(), {});
            }
        };
    }
    return plugin;
}

}  // namespace fw::plugins
