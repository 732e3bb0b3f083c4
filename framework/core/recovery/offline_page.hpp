#pragma once
// The shell's offline page: a built-in page at the asset address that says in one sentence why the window
// could not show its page, offers a retry button and counts down to the next automatic attempt. Only the
// shell opens it: its address carries a one-time token, and a navigation to the page's path without the
// token the shell armed is refused, so no remote page can send a window or a frame there.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/url/url.hpp"

namespace fw {

inline constexpr std::string_view offline_page_path = "/offline.html";

// Why the page could not be shown. The offline page has one sentence for each.
enum class LoadProblem {
    no_network,          // the system reports no network connection
    unreachable,         // name not resolved, connection refused or reset, host or network unreachable
    timed_out,           // the server did not answer in time
    server_error,        // the server answered the page's load with a 5xx status
    certificate,         // the server's certificate is not trusted (the page's error form; no way on)
    crashed,             // the page's web process ended; it is reloaded after a short delay
    crashed_repeatedly,  // it ended too often in a short time; only the retry button reloads it
};

// Why a certificate was not trusted, most telling first when several apply.
enum class CertificateProblem { unknown_authority, wrong_host, expired, not_yet_valid, revoked, insecure, other };

struct OfflinePage {
    LoadProblem problem = LoadProblem::unreachable;
    std::string target{};  // the page to go back to (retry button, automatic attempts)
    std::optional<CertificateProblem> certificate{};
    std::optional<int> status{};                     // server_error: the HTTP status
    std::optional<std::chrono::seconds> retry_in{};  // when the next automatic attempt comes, if any
};

[[nodiscard]] std::string_view problem_name(LoadProblem problem) noexcept;
[[nodiscard]] std::string_view certificate_problem_name(CertificateProblem problem) noexcept;

// Whether the shell tries again by itself after this problem. It does for everything that may heal with
// time; a certificate that is not trusted, or a page that keeps ending its process, waits for the user.
[[nodiscard]] bool retries_by_itself(LoadProblem problem) noexcept;

// The page's address on the asset origin, carrying what it shows and the token that lets it through.
[[nodiscard]] std::string offline_page_address(const OfflinePage& page, std::string_view token);

// Whether a URL names the offline page: the asset scheme with the page's path on any host, percent-encoded or
// not (the asset scheme answers every host alike).
[[nodiscard]] bool is_offline_page_address(const Url& url);

// The token a URL of the offline page carries, if any.
[[nodiscard]] std::optional<std::string> offline_page_token(const Url& url);

}  // namespace fw
