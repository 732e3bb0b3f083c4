#pragma once
// Native capability: files the webview downloads by itself (a link with a download attribute, a blob: or
// data: link, a response marked as an attachment or one the webview cannot show). The backend lands each one
// complete in the user's Downloads folder, under the name the server or page suggested
// (files/suggested_name.hpp) made free by the "name (n).ext" rule, never overwriting anything and leaving no
// partial file when it fails. It is a managed service; whoever wants to know what was saved listens here
// (main thread), reaching it with AppHandle::state<WebviewDownloads>(); unit tests manage a fake that lets a
// test end a download.

#include <filesystem>
#include <string>

#include "framework/core/capabilities/callback.hpp"

namespace fw {

struct WebviewDownload {
    // What kind of trouble ended a failed download, for telling the user why in a word of their own.
    enum class Failure {
        none,        // it landed
        folder,      // the Downloads folder could not be found, made or opened
        connection,  // the connection failed or ended before the whole body had come
        write,       // the file could not be written or named (disk full, no permission, ...)
        cancelled,   // stopped before its end, by the user or the page
    };

    std::string url;
    std::string name;  // the name the file was to land under (cleaned); empty when none was known yet
    std::filesystem::path path;  // the complete file; empty when the download failed
    std::string error;           // why it failed (the system's or the engine's text); empty on success
    Failure failure = Failure::none;
};

class WebviewDownloads {
  public:
    using Listener = Callback<const WebviewDownload&>;

    WebviewDownloads() = default;
    WebviewDownloads(const WebviewDownloads&) = delete;
    WebviewDownloads& operator=(const WebviewDownloads&) = delete;
    virtual ~WebviewDownloads() = default;

    // Main thread only; `listener` is called once per download that ends, on the main thread.
    virtual void on_finished(Listener listener) = 0;
};

}  // namespace fw
