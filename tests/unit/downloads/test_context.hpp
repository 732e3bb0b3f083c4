#pragma once
// The application context the download tests build their application from: the test origin's identifier, no
// window, no plugins configured.

#include "framework/core/app/builder.hpp"

namespace app_lib::testing {

inline fw::AppContext test_context() {
    fw::ConfigSource source;
    source.version = "1.0.0";
    source.identifier = "localhost.brivant.desktop";
    source.dev_url = "http://localhost:3000/";
    source.plugins_json = "{}";
    return fw::AppContext{fw::build_config(std::move(source)).value(), fw::Assets()};
}

}  // namespace app_lib::testing
