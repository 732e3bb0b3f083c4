// Notices of downloads the webview started by itself, on an application built with a fake backend: what the
// user is told for a landed and a failed file, that the notifier is reached on the thread that heard of the
// download (the main thread) in the order the downloads ended, and that a click shows the file through the
// file revealer.
#include "src/downloads/download_notices.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_platform.hpp"
#include "tests/support/test_app.hpp"

namespace app_lib {
namespace {

using Failure = fw::WebviewDownload::Failure;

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
        auto notice = download_notice(c.download, [&](std::string_view) { ++clicks; });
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

TEST(DownloadNotices, EachEndedDownloadIsShownOnTheMainThreadInOrderAndAClickRevealsTheFile) {
    fw::testing::PlatformLog log;
    const fw::testing::FakeCapabilities& fakes = log.capabilities;
    const fw::App app = fw::testing::app_without_windows({}, log);
    announce_webview_downloads(app.handle());
    ASSERT_EQ(fakes.webview_downloads->listeners.size(), 1U);

    fakes.webview_downloads->finish(
        {.url = "https://h/a", .name = "a.txt", .path = "/d/a.txt", .error = {}, .failure = Failure::none});
    fakes.webview_downloads->finish({.url = "https://h/b",
                                     .name = "b.txt",
                                     .path = {},
                                     .error = "reset",
                                     .failure = Failure::connection});
    auto shown = fakes.notifier->wait_for(2, std::chrono::milliseconds(0));  // already there: no hop
    ASSERT_EQ(shown.size(), 2U);
    for (const auto id : fakes.notifier->threads()) {
        EXPECT_EQ(id, std::this_thread::get_id());  // on the thread that heard of the download
    }
    ASSERT_EQ(shown[0].title, "Preuzeto: a.txt");
    EXPECT_EQ(shown[1].title, "Preuzimanje nije uspelo: b.txt");
    shown[0].on_activated("activation-1");
    ASSERT_EQ(fakes.file_revealer->revealed.size(), 1U);
    EXPECT_EQ(fakes.file_revealer->revealed[0].first, std::filesystem::path("/d/a.txt"));
    EXPECT_EQ(fakes.file_revealer->revealed[0].second, "activation-1");
    // The listener holds the application, which holds it (a running application breaks such cycles when its
    // loop ends; this one never ran).
    fakes.webview_downloads->listeners.clear();
}

}  // namespace
}  // namespace app_lib
