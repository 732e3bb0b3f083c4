#pragma once
// A plugin is a value: a name and whichever of commands, page script, navigation hook and setup it
// needs. The builder keeps plugins in registration order and initialises them in that order.

#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/app/command.hpp"
#include "framework/core/url/url.hpp"

namespace fw {

class AppHandle;
class Webview;

// Called before a webview navigates (every frame, new-window requests included); false cancels.
using NavigationHook = std::function<bool(const Webview&, const Url&)>;

// Called for a request to open a new window (a target=_blank link, window.open) that every navigation hook
// let through. The framework never creates a second webview; a hook may do something else instead.
using NewWindowHook = std::function<void(const Webview&, const Url&, bool user_gesture)>;

// Called once while the application is built; an error stops start-up.
using PluginSetup = std::function<std::expected<void, std::string>(AppHandle&)>;

// Called on the main thread each time the system asks the application to open URLs.
using OpenUrlsHook = std::function<void(AppHandle&, const std::vector<std::string>&)>;

struct Plugin {
    std::string name{};
    CommandTable commands{};         // empty: every command of the plugin is "not found"
    std::string page_script{};       // empty: none; injected at document start into every frame
    NavigationHook on_navigation{};  // empty: lets everything through
    PluginSetup setup{};             // empty: nothing to initialise
    OpenUrlsHook on_open_urls{};     // empty: not interested
    NewWindowHook on_new_window{};   // empty: not interested
    bool core = false;               // one of the framework's own plugins
};

}  // namespace fw
