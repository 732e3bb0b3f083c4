#pragma once
// The navigation rule of the "brivant-external-links" plugin: the desktop sign-in start page on the
// product host is opened in the user's default browser instead of the webview.

#include <string_view>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/url/url.hpp"

namespace app_lib {

inline constexpr std::string_view sign_in_path = "/desktop-auth";

// Whether `target` is the sign-in start page on `sign_in_host`: the host exactly, the path exactly once
// its trailing slashes are removed and escapes of unreserved characters ("%2D", "%64") decoded, as the
// server will read it; port, credentials, query and fragment are not compared. Only http and
// https targets match, so no page can hand a file: or custom-scheme URL to the system's handlers.
// Never allocates.
[[nodiscard]] bool is_sign_in_start(const fw::Url& target, std::string_view sign_in_host) noexcept;

// The hook itself: a sign-in start page is handed, as its full serialised text, to the system's default
// handler through the application's UrlOpener, and the navigation is cancelled (false) whatever the
// launch does; everything else proceeds (true).
[[nodiscard]] bool apply_sign_in_rule(const fw::AppHandle& app, const fw::Url& target,
                                      std::string_view sign_in_host);

}  // namespace app_lib
