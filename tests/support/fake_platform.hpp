#pragma once
// A backend without a window system: records what the framework asks of it, provides a fake of every
// capability, and "runs" the event loop by reporting ready (and any URLs to open) at once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/app/platform.hpp"
#include "framework/core/app/webview.hpp"
#include "tests/support/fake_file_revealer.hpp"
#include "tests/support/fake_folder_chooser.hpp"
#include "tests/support/fake_notifier.hpp"
#include "tests/support/fake_paths.hpp"
#include "tests/support/fake_webview_downloads.hpp"
#include "tests/support/recording_url_opener.hpp"

namespace fw::testing {

class InlineDispatcher final : public MainDispatcher {
  public:
    void dispatch(Job job) override { job(); }
};

// The capabilities the fake platform provides; a test reads and drives them here.
struct FakeCapabilities {
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    std::shared_ptr<RecordingUrlOpener> url_opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<FakeFileRevealer> file_revealer = std::make_shared<FakeFileRevealer>();
    std::shared_ptr<FakeFolderChooser> folder_chooser = std::make_shared<FakeFolderChooser>();
    std::shared_ptr<FakeWebviewDownloads> webview_downloads = std::make_shared<FakeWebviewDownloads>();
};

struct PlatformLog {
    std::vector<std::string> events;  // "window:<label>", "run", ...
    std::vector<std::vector<std::string>> open_requests;
    std::vector<WindowOptions> created;          // each window's options as the framework gave them
    std::string fail_window;                     // label whose creation fails
    std::vector<Window*> windows;                // what window(label) finds
    std::vector<Webview*> webviews;              // what webview(label) finds
    std::shared_ptr<const PathSource> paths;     // what the path resolver asks; null: a home folder alone
    std::shared_ptr<MainDispatcher> dispatcher;  // null: main-thread jobs run where they are handed over
    FakeCapabilities capabilities;               // what provide_capabilities registers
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
    void provide_capabilities(ServiceRegistry& services) override {
        const FakeCapabilities& fakes = log_.capabilities;
        services.manage<Notifier>(fakes.notifier);
        services.manage<UrlOpener>(fakes.url_opener);
        services.manage<FileRevealer>(fakes.file_revealer);
        services.manage<FolderChooser>(fakes.folder_chooser);
        services.manage<WebviewDownloads>(fakes.webview_downloads);
    }
    std::expected<void, std::string> create_window(const WindowConfig& config, const AppHandle&) override {
        if (config.options.label == log_.fail_window) {
            return std::unexpected(std::string("no display"));
        }
        log_.events.push_back("window:" + config.options.label);
        log_.created.push_back(config.options);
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
        if (callbacks.on_quit) {
            callbacks.on_quit();
        }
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
