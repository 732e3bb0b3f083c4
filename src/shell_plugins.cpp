/*
 * Builds the plugin list that run() moves, one by one, into the framework's builder; the last
 * plugin keeps the sign-in start page out of the webview by asking the sign-in rule about each
 * navigation.
 */
#include "src/shell_plugins.hpp"

#include "app_config.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/plugins/deep_link.hpp"
#include "framework/core/plugins/dialog.hpp"
#include "framework/core/plugins/notification.hpp"
#include "framework/core/plugins/opener.hpp"
#include "src/integration/sign_in_rule.hpp"

namespace app_lib {

std::vector<fw::Plugin> shell_plugins() {
    std::vector<fw::Plugin> plugins;
    plugins.push_back(fw::plugins::opener({.open_new_windows_externally = true}));
    plugins.push_back(fw::plugins::deep_link());
    plugins.push_back(fw::plugins::notification());
    plugins.push_back(fw::plugins::dialog());
    plugins.push_back(external_links_plugin());
    return plugins;
}

fw::Plugin external_links_plugin() {
    return fw::Plugin{
        .name = "brivant-external-links",
        .on_navigation =
            [](const fw::Webview& webview, const fw::Url& target) {
                // False cancels the navigation: over https on the product host, "/desktop-auth/"
                // gives false, while "/desktop-auth-return" gives true and loads in the webview.
                return apply_sign_in_rule(webview.app_handle(), target, generated::product_host);
            },
    };
}

}  // namespace app_lib
