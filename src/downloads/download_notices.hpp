#pragma once
// Downloads the page starts by itself (a `download` link, a blob, an attachment) are announced once they end:
// a desktop notification names the file that landed and its folder, and a click on it shows the file in the
// file manager; a failed one says why in one sentence. Files the page saves with save_download are not
// announced (the page tells its own user what it saved).

#include <string_view>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/capabilities/notifier.hpp"
#include "framework/core/capabilities/webview_downloads.hpp"

namespace app_lib {

// What the user is told of `download`; `reveal` runs when they click a notification of a file that landed.
[[nodiscard]] fw::DesktopNotification download_notice(const fw::WebviewDownload& download,
                                                      fw::NotificationActivated reveal);

// Subscribes to the application's webview downloads (main thread, from the setup hook). Each notification is
// handed to the notifier on the main thread, where the download's end is heard; the notifier never blocks.
void announce_webview_downloads(const fw::AppHandle& app);

}  // namespace app_lib
