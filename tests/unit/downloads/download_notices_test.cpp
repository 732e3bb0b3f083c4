// Notices of downloads the webview started by itself, on an application built with a fake backend: what the
// user is told for a landed and a failed file, that the notifier is reached from a task, and that a click
// shows the file through the file revealer.
#include "src/downloads/download_notices.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/app/builder.hpp"
#include "framework/core/capabilities/file_revealer.hpp"
#include "tests/support/fake_notifier.hpp"
#include "tests/support/fake_platform.hpp"
#include "tests/support/test_app.hpp"

namespace app_lib {
namespace {

using Failure = fw::WebviewDownload::Failure;
using fw::testing::FakeNotifier;

class FakeDownloads final : public fw::WebviewDownloads {
  public:
    void on_finished(Listener listener) override { listeners.push_back(std::move(listener)); }
    void report(const fw::WebviewDownload& download) const {
        for (const auto& listener : listeners) {
            listener(download);
        }
    }
    std::vector<Listener> listeners;
};

class FakeRevealer final : public fw::FileRevealer {
  public:
    void reveal(const std::filesystem::path& file, std::string_view activation_token) override {
        revealed.emplace_back(file, std::string(activation_token));
    }
    std::vector<std::pair<std::filesystem::path, std::string>> revealed;
};

TEST(DownloadNotice, TextsForALandedAndAFailedFile) {
    struct Case {
        fw::WebviewDownload download;
        std::string title;
        std::string body;
        bool clickable;
    };
    const std::vector<Case> cases = {
        {{.url = "https://h/r",
          .name = "report.csv",
          .path = "/home/u/Downloads/report (1).csv",
          .error = {},
          .failure = Failure::none},
         "Preuzeto: report (1).csv",
         "U folderu /home/u/Downloads",
         true},
        {{.url = "https://h/c",
          .name = "cut.bin",
          .path = {},
          .error = "ended early",
          .failure = Failure::connection},
         "Preuzimanje nije uspelo: cut.bin",
         "Veza sa serverom je prekinuta pre nego što je ceo fajl stigao.",
         false},
        {{.url = "https://h/f",
          .name = "big.zip",
          .path = {},
          .error = "No space left on device",
          .failure = Failure::write},
         "Preuzimanje nije uspelo: big.zip",
         "Fajl nije mogao da se upiše u folder za preuzimanja.",
         false},
        {{.url = "https://h/d",
          .name = {},
          .path = {},
          .error = "no Downloads folder",
          .failure = Failure::folder},
         "Preuzimanje nije uspelo",
         "Folder za preuzimanja nije dostupan.",
         false},
        {{.url = "https://h/x",
          .name = "x.bin",
          .path = {},
          .error = "cancelled",
          .failure = Failure::cancelled},
         "Preuzimanje nije uspelo: x.bin",
         "Preuzimanje je prekinuto.",
         false},
        // A path that is not UTF-8 is shown with U+FFFD, never as broken text.
        {{.url = "https://h/y",
          .name = "y",
          .path = "/home/u/Down\xffloads/y\xfe",
          .error = {},
          .failure = Failure::none},
         "Preuzeto: y\uFFFD",
         "U folderu /home/u/Down\uFFFDloads",
         true},
    };
    for (const auto& c : cases) {
        int clicks = 0;
        const auto notice = download_notice(c.download, [&](std::string_view) { ++clicks; });
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.body, c.body);
        EXPECT_FALSE(notice.icon.has_value());
        EXPECT_EQ(static_cast<bool>(notice.on_activated), c.clickable) << c.title;
        if (notice.on_activated) {
            notice.on_activated("token");
        }
        EXPECT_EQ(clicks, c.clickable ? 1 : 0) << c.title;
    }
}

TEST(DownloadNotices, EachEndedDownloadIsShownFromATaskAndAClickRevealsTheFile) {
    auto downloads = std::make_shared<FakeDownloads>();
    auto notifier = std::make_shared<FakeNotifier>();
    auto revealer = std::make_shared<FakeRevealer>();
    fw::testing::PlatformLog log;
    fw::Builder builder;
    builder.plugin(fw::Plugin{.name = "fake-capabilities",
                              .setup = [&](fw::AppHandle& handle) -> std::expected<void, std::string> {
                                  handle.manage(std::shared_ptr<fw::WebviewDownloads>(downloads));
                                  handle.manage(std::shared_ptr<fw::Notifier>(notifier));
                                  handle.manage(std::shared_ptr<fw::FileRevealer>(revealer));
                                  return {};
                              }});
    auto app = builder.build(fw::testing::context_without_windows("localhost.brivant.desktop"),
                             std::make_unique<fw::testing::FakePlatform>(log));
    ASSERT_TRUE(app) << app.error();
    announce_webview_downloads(app->handle());
    ASSERT_EQ(downloads->listeners.size(), 1U);

    downloads->report(
        {.url = "https://h/a", .name = "a.txt", .path = "/d/a.txt", .error = {}, .failure = Failure::none});
    downloads->report({.url = "https://h/b",
                       .name = "b.txt",
                       .path = {},
                       .error = "reset",
                       .failure = Failure::connection});
    const auto shown = notifier->wait_for(2);
    ASSERT_EQ(shown.size(), 2U);
    for (const auto id : notifier->threads()) {
        EXPECT_NE(id, std::this_thread::get_id());  // never on the thread that heard of the download
    }
    const auto landed = shown[0].title == "Preuzeto: a.txt" ? shown[0] : shown[1];
    ASSERT_EQ(landed.title, "Preuzeto: a.txt");
    landed.on_activated("activation-1");
    ASSERT_EQ(revealer->revealed.size(), 1U);
    EXPECT_EQ(revealer->revealed[0].first, std::filesystem::path("/d/a.txt"));
    EXPECT_EQ(revealer->revealed[0].second, "activation-1");
    // The listener and the click hold the application, which holds them (a running application breaks such
    // cycles when its loop ends; this one never ran).
    downloads->listeners.clear();
    notifier->forget();
}

}  // namespace
}  // namespace app_lib
