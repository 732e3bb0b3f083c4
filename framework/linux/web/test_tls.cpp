/*
 * In a test build that has a certificate, parses the embedded PEM and makes the session accept it
 * for the host of each configured window and for the hosts listed in an environment variable; in
 * other builds the function does nothing.
 */
#include "framework/linux/web/test_tls.hpp"

#include <set>
#include <string>

#include "framework/linux/gobject_ptr.hpp"

#if BRIVANT_TEST_BUILD && BRIVANT_HAVE_TEST_CERT
#include <cstdint>
#include <span>

namespace fw::embedded {
std::span<const std::uint8_t> trusted_test_cert() noexcept;
}  // namespace fw::embedded
#endif

namespace fw::gtk {

void trust_test_certificate(WebKitNetworkSession* session, const AppConfig& config) {
#if BRIVANT_TEST_BUILD && BRIVANT_HAVE_TEST_CERT
    const auto pem_bytes = embedded::trusted_test_cert();
    // Copied into a string because the length of -1 makes the parser read up to a terminating NUL,
    // which a span does not promise.
    const std::string pem(reinterpret_cast<const char*>(pem_bytes.data()), pem_bytes.size());
    GErrorSlot error;
    auto certificate =
        GObjectPtr<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(pem.c_str(), -1, error.out()));
    if (!certificate) {
        return;
    }
    // A set, so a host named by several windows or by both sources is registered once.
    std::set<std::string, std::less<>> hosts;
    for (const auto& window : config.windows) {
        if (!window.url.hostname().empty()) {
            hosts.emplace(window.url.hostname());
        }
    }
    if (const char* extra = g_getenv("BRIVANT_TEST_TLS_HOSTS"); extra != nullptr) {
        std::string_view rest(extra);
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            if (const auto host = rest.substr(0, comma); !host.empty()) {
                hosts.emplace(host);
            }
            // "a.test,,b.test" gives a.test, an empty piece that is skipped, then b.test; with no
            // comma left, the rest becomes empty and the loop ends.
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
    }
    for (const auto& host : hosts) {
        webkit_network_session_allow_tls_certificate_for_host(session, certificate.get(), host.c_str());
    }
#else
    (void)session;
    (void)config;
#endif
}

}  // namespace fw::gtk
