#pragma once
// An application over the FakePlatform with no configured window, and a webview that does nothing, for tests
// that exercise plugins and hooks directly.

#include <memory>
#include <string>
#include <vector>

#include "fake_platform.hpp"
#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/builder.hpp"
#include "framework/core/app/webview.hpp"

namespace fw::testing {

// The application with `plugins` (after the framework's own); the platform reports to `log`.
inline App app_without_windows(std::vector<Plugin> plugins, PlatformLog& log) {
    ConfigSource source;
    source.version = "1.0.0";
    source.identifier = "app.example.desktop";
    source.dev_url = "http://localhost:3000/";
    source.plugins_json = "{}";
    Builder builder;
    for (auto& plugin : plugins) {
        builder.plugin(std::move(plugin));
    }
    auto built = builder.build(AppContext{build_config(std::move(source)).value(), Assets()},
                               std::make_unique<FakePlatform>(log));
    return std::move(built.value());
}

// The webview "main" of window "main": it belongs to `app` and ignores everything asked of it.
class StubWebview final : public Webview {
  public:
    explicit StubWebview(AppHandle app) : app_(std::move(app)) {}
    const std::string& label() const noexcept override { return label_; }
    const std::string& window_label() const noexcept override { return label_; }
    const AppHandle& app_handle() const noexcept override { return app_; }
    std::string url() const override { return {}; }
    void navigate(const Url&) override {}
    PhysicalPosition position() const override { return {}; }
    PhysicalSize size() const override { return {}; }
    void deliver_event(std::uint32_t, const std::string&) override {}

  private:
    std::string label_ = "main";
    AppHandle app_;
};

}  // namespace fw::testing
