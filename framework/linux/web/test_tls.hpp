#pragma once
// Test builds only: trust the build's test certificate for the product host and for the hosts named
// in BRIVANT_TEST_TLS_HOSTS (comma-separated). Release builds compile this to nothing. TLS checks stay
// on for every other certificate and host.

#include <webkit/webkit.h>

#include "framework/core/config/app_config.hpp"

namespace fw::gtk {

void trust_test_certificate(WebKitNetworkSession* session, const AppConfig& config);

}  // namespace fw::gtk
