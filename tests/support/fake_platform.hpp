#pragma once
// A backend without a window system: records what the framework asks of it and "runs" the event loop
// by reporting ready (and any URLs to open) at once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/app/platform.hpp"
#include "framework/core/app/webview.hpp"
#include "tests/support/fake_paths.hpp"

namespace fw::testing {

class InlineDispatcher final : public MainDispatcher {
  public:
    void dispatch(Job job) override { job(); }
};

struct PlatformLog {
    std::vector<std::string> events;  // "window:<label>", "run", ...
    std::vector<std::vector<std::string>> open_requests;
    std::string fail_window;                     // label whose creation fails
    std::vector<Window*> windows;                // what window(label) finds
    std::vector<Webview*> webviews;              // what webview(label) finds
    std::shared_ptr<const PathSource> paths;     // what the path resolver asks; null: a home folder alone
    std::shared_ptr<MainDispatcher> dispatcher;  // null: main-thread jobs run where they are handed over
};

class FakePlatform final : public Platform {
  public:
    explicit FakePlatform(PlatformLog& log) : log_(log) {}

    PathRules path_rules() const noexcept override { return PathRules::xdg; }
    std::shared_ptr<const PathSource> path_source() override {
        return log_.paths ? log_.paths : std::make_shared<FakePaths>("/home/u");
    }
    std::shared_ptr<MainDispatcher> main_dispatcher() override {
        return log_.dispatcher ? log_.dispatcher : std::make_shared<InlineDispatcher>();
    }
    // Tests manage the fakes of the capabilities they exercise themselves.
    void provide_capabilities(ServiceRegistry& /*services*/) override {}
    std::expected<void, std::string> create_window(const WindowConfig& config, const AppHandle&) override {
        if (config.options.label == log_.fail_window) {
            return std::unexpected(std::string("no display"));
        }
        log_.events.push_back("window:" + config.options.label);
        return {};
    }
    Window* window(std::string_view label) override { return find(log_.windows, label); }
    Webview* webview(std::string_view label) override { return find(log_.webviews, label); }
    int run(RunCallbacks callbacks) override {
        log_.events.emplace_back("run");
        callbacks.on_ready();
        for (const auto& urls : log_.open_requests) {
            callbacks.on_open_urls(urls);
        }
        callbacks.on_ready();  // a second activation must not set up twice
        return 0;
    }
    void quit() override {}

  private:
    template <class T>
    static T* find(const std::vector<T*>& items, std::string_view label) {
        for (T* item : items) {
            if (item->label() == label) {
                return item;
            }
        }
        return nullptr;
    }

    PlatformLog& log_;
};

}  // namespace fw::testing
