#pragma once
// The sign-in return handler: the browser ends the desktop sign-in with a link of the application's scheme;
// the main window is sent to the sign-in return page with that link's query and brought forward.

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/url/url.hpp"

namespace app_lib {

inline constexpr std::string_view sign_in_return_path = "/desktop-auth-return";

// product_origin + "/desktop-auth-return?" + the link's query exactly as its parse left it (fragment
// dropped; "?" also when the query is absent or empty). Nothing of the link but its query is read.
[[nodiscard]] std::string sign_in_return_target(std::string_view product_origin, const fw::Url& link);

// Handles one batch of opened links (serialised URL texts, in the order received): the first one
// navigates the main window (label "main", its only webview "main") to its return target, then the window
// gets a focus request. Further links of the batch, and every failure, are ignored.
void on_sign_in_return(const fw::AppHandle& app, const std::vector<std::string>& urls);

}  // namespace app_lib
