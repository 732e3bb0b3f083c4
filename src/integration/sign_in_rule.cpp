#include "src/integration/sign_in_rule.hpp"

#include <array>
#include <optional>

#include "framework/core/capabilities/url_opener.hpp"
#include "framework/core/url/unreserved_escapes.hpp"

namespace app_lib {
namespace {

std::string_view without_trailing_slashes(std::string_view path) noexcept {
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    return path;
}

// The path as the server reads it, when it can be the sign-in path's length: decoded into a buffer of that
// length, so nothing is allocated. An escape is three characters for one, so a longer path cannot decode to
// it.
using SignInPathBuffer = std::array<char, sign_in_path.size()>;

std::optional<std::string_view> decoded_to_sign_in_length(std::string_view path,
                                                          SignInPathBuffer& buffer) noexcept {
    if (path.find('%') == std::string_view::npos) {
        return path.size() == buffer.size() ? std::optional(path) : std::nullopt;
    }
    if (path.size() < buffer.size() || path.size() > 3 * buffer.size()) {
        return std::nullopt;
    }
    const auto decoded = fw::decode_unreserved_escapes(path, buffer);
    if (!decoded || decoded->size() != buffer.size()) {
        return std::nullopt;
    }
    return decoded;
}

}  // namespace

bool is_sign_in_start(const fw::Url& target, std::string_view sign_in_host) noexcept {
    // Lengths first, then bytes: almost every navigation is turned away by a length.
    const bool has_host = target.host_kind() != fw::HostKind::none;
    const std::string_view host = target.hostname();
    if (!has_host || host.size() != sign_in_host.size()) {
        return false;
    }
    // Decoding never makes a "/" (it is reserved), so trailing slashes can go first.
    SignInPathBuffer buffer{};
    const auto path = decoded_to_sign_in_length(without_trailing_slashes(target.pathname()), buffer);
    if (!path) {
        return false;
    }
    if (host != sign_in_host || *path != sign_in_path) {
        return false;
    }
    const auto scheme = target.scheme_type();
    return scheme == fw::SchemeType::http || scheme == fw::SchemeType::https;
}

bool apply_sign_in_rule(const fw::AppHandle& app, const fw::Url& target, std::string_view sign_in_host) {
    if (!is_sign_in_start(target, sign_in_host)) {
        return true;
    }
    // The browser gets the page's own URL, escapes as written. A failed launch changes nothing: the webview
    // stays where it was.
    app.state<fw::UrlOpener>().open_url(target.href(), {});
    return false;
}

}  // namespace app_lib
