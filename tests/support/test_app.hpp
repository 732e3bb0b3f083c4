#pragma once
// An application over the FakePlatform with no configured window, for tests that exercise plugins, commands
// and hooks directly.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/builder.hpp"
#include "tests/support/fake_platform.hpp"

namespace fw::testing {

// The context of an application `identifier` with no window and no plugin configured.
inline AppContext context_without_windows(std::string identifier = "app.example.desktop") {
    ConfigSource source;
    source.version = "1.0.0";
    source.identifier = std::move(identifier);
    source.dev_url = "http://localhost:3000/";
    source.plugins_json = "{}";
    return AppContext{build_config(std::move(source)).value(), Assets()};
}

// The application with `plugins` (after the framework's own); the platform reports to `log`.
inline App app_without_windows(std::vector<Plugin> plugins, PlatformLog& log) {
    Builder builder;
    for (auto& plugin : plugins) {
        builder.plugin(std::move(plugin));
    }
    auto built = builder.build(context_without_windows(), std::make_unique<FakePlatform>(log));
    return std::move(built.value());
}

}  // namespace fw::testing
