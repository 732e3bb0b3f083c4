#include "src/integration/sign_in_rule.hpp"

#include "framework/core/capabilities/url_opener.hpp"

namespace app_lib {
namespace {

std::string_view without_trailing_slashes(std::string_view path) noexcept {
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    return path;
}

}  // namespace

bool is_sign_in_start(const fw::Url& target, std::string_view sign_in_host) noexcept {
    // Lengths first, then bytes: almost every navigation is turned away by a length.
    const bool has_host = target.host_kind() != fw::HostKind::none;
    const std::string_view host = target.hostname();
    const std::string_view path = without_trailing_slashes(target.pathname());
    if (!has_host || host.size() != sign_in_host.size()) {
        return false;
    }
    if (path.size() != sign_in_path.size()) {
        return false;
    }
    if (host != sign_in_host || path != sign_in_path) {
        return false;
    }
    const auto scheme = target.scheme_type();
    return scheme == fw::SchemeType::http || scheme == fw::SchemeType::https;
}

bool apply_sign_in_rule(const fw::AppHandle& app, const fw::Url& target, std::string_view sign_in_host) {
    if (!is_sign_in_start(target, sign_in_host)) {
        return true;
    }
    // A failed launch changes nothing: the webview stays where it was.
    app.state<fw::UrlOpener>().open_url(target.href(), {});
    return false;
}

}  // namespace app_lib
