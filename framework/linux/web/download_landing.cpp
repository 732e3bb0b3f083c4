#include "framework/linux/web/download_landing.hpp"

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "framework/core/files/free_name.hpp"
#include "framework/core/files/new_file.hpp"
#include "framework/core/files/suggested_name.hpp"

namespace fw::gtk {
namespace {

// One download on its way into the Downloads folder; owned by the WebKitDownload (object data).
struct Landing {
    DownloadLanding::Report report;  // a copy: a download may end after the engine has gone
    const PathResolver* paths;
    std::string url;
    std::filesystem::path folder_path;
    std::optional<files::Folder> folder;
    std::string temporary;  // the hidden file WebKit writes into
    std::string name;       // the cleaned suggested name
    std::string error;      // set once something failed
    WebviewDownload::Failure failure = WebviewDownload::Failure::none;
};

constexpr const char* landing_key = "fw-download-landing";

Landing* landing_of(WebKitDownload* download) {
    return static_cast<Landing*>(g_object_get_data(G_OBJECT(download), landing_key));
}

std::string content_disposition(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    SoupMessageHeaders* headers = response != nullptr ? webkit_uri_response_get_http_headers(response) : nullptr;
    const char* value = headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    return value != nullptr ? value : "";
}

void fail(Landing& landing, WebviewDownload::Failure failure, std::string error) {
    if (landing.error.empty()) {
        landing.failure = failure;
        landing.error = std::move(error);
    }
}

// The body length the server announced (Content-Length), when it announced one for the bytes as they are
// saved (a compressed body's length counts the compressed bytes, which the engine decodes on the way).
std::optional<guint64> announced_length(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    SoupMessageHeaders* headers =
        response != nullptr ? webkit_uri_response_get_http_headers(response) : nullptr;
    if (headers == nullptr || soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH) {
        return std::nullopt;
    }
    const char* coding = soup_message_headers_get_one(headers, "Content-Encoding");
    if (coding != nullptr && g_ascii_strcasecmp(coding, "identity") != 0) {
        return std::nullopt;
    }
    return static_cast<guint64>(soup_message_headers_get_content_length(headers));
}

// The engine's reasons in the user's terms: its own download errors, and the file system's where they come
// through unwrapped; anything else is the network's.
WebviewDownload::Failure failure_of(const GError* error) {
    if (error != nullptr && error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_NO_SPACE:
            case G_IO_ERROR_PERMISSION_DENIED:
            case G_IO_ERROR_READ_ONLY:
            case G_IO_ERROR_FILENAME_TOO_LONG:
            case G_IO_ERROR_NOT_FOUND:
                return WebviewDownload::Failure::write;
            default:
                break;
        }
    }
    if (error != nullptr && error->domain == WEBKIT_DOWNLOAD_ERROR) {
        switch (error->code) {
            case WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER:
                return WebviewDownload::Failure::cancelled;
            case WEBKIT_DOWNLOAD_ERROR_DESTINATION:
                return WebviewDownload::Failure::write;
            default:
                return WebviewDownload::Failure::connection;
        }
    }
    return WebviewDownload::Failure::connection;
}

void remove_temporary(Landing& landing) {
    if (landing.folder && !landing.temporary.empty()) {
        (void)::unlinkat(landing.folder->fd(), landing.temporary.c_str(), 0);
        landing.temporary.clear();
    }
}

// Sets a hidden temporary file in the Downloads folder as WebKit's destination; on failure cancels.
gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer /*data*/) noexcept {
    Landing* landing = landing_of(download);
    if (landing == nullptr) {
        return FALSE;
    }
    landing->name = files::suggested_file_name(content_disposition(download), suggested != nullptr ? suggested : "",
                                               landing->url);
    auto folder_path = landing->paths->download_dir();
    if (!folder_path) {
        fail(*landing, WebviewDownload::Failure::folder, folder_path.error());
        webkit_download_cancel(download);
        return TRUE;
    }
    landing->folder_path = *folder_path;
    std::error_code ignored;
    std::filesystem::create_directories(landing->folder_path, ignored);  // a browser makes Downloads when missing
    auto folder = files::Folder::open(landing->folder_path);
    if (!folder) {
        fail(*landing, WebviewDownload::Failure::folder, folder.error().message());
        webkit_download_cancel(download);
        return TRUE;
    }
    auto temporary = files::create_temporary_name(*folder);
    if (!temporary) {
        fail(*landing, WebviewDownload::Failure::write, temporary.error().message());
        webkit_download_cancel(download);
        return TRUE;
    }
    landing->folder = std::move(*folder);
    landing->temporary = std::move(*temporary);
    webkit_download_set_allow_overwrite(download, TRUE);  // only our own empty temporary file is there
    webkit_download_set_destination(download, (landing->folder_path / landing->temporary).c_str());
    return TRUE;
}

void on_download_failed(WebKitDownload* download, GError* error, gpointer /*data*/) noexcept {
    if (Landing* landing = landing_of(download); landing != nullptr) {
        fail(*landing, failure_of(error), error != nullptr ? error->message : "download failed");
    }
}

// Emitted after a failure too: then the temporary file goes, otherwise it takes its free name.
void on_download_finished(WebKitDownload* download, gpointer /*data*/) noexcept {
    Landing* landing = landing_of(download);
    if (landing == nullptr) {
        return;
    }
    // A body shorter than the length the server announced is no complete file, whatever the engine says: it
    // reports such a download finished when the server closes the connection cleanly after the bytes it sent.
    const auto announced = announced_length(download);
    const guint64 received = webkit_download_get_received_data_length(download);
    if (announced && received != *announced) {
        fail(*landing, WebviewDownload::Failure::connection,
             "the connection ended after " + std::to_string(received) + " of " + std::to_string(*announced) +
                 " bytes");
    }
    WebviewDownload outcome{.url = landing->url,
                            .name = landing->name,
                            .path = {},
                            .error = landing->error,
                            .failure = landing->failure};
    if (outcome.error.empty() && landing->folder && !landing->temporary.empty()) {
        auto moved = files::move_under_free_name(*landing->folder, landing->temporary, landing->name);
        if (moved) {
            landing->temporary.clear();
            outcome.path = landing->folder_path / *moved;
        } else {
            outcome.error = moved.error().message();
            outcome.failure = WebviewDownload::Failure::write;
        }
    } else if (outcome.error.empty()) {
        outcome.error = "no destination";
        outcome.failure = WebviewDownload::Failure::write;
    }
    remove_temporary(*landing);
    if (landing->report) {
        landing->report(outcome);
    }
}

}  // namespace

DownloadLanding::~DownloadLanding() {
    if (network_) {
        g_signal_handlers_disconnect_by_data(network_.get(), this);
    }
}

void DownloadLanding::attach(WebKitNetworkSession* network, const PathResolver& paths) {
    paths_ = &paths;
    network_ = GObjectPtr<WebKitNetworkSession>::ref(network);
    g_signal_connect(network, "download-started", G_CALLBACK(on_download_started), this);
}

void DownloadLanding::on_download_started(WebKitNetworkSession* /*network*/, WebKitDownload* download,
                                          gpointer self) noexcept {
    auto* downloads = static_cast<DownloadLanding*>(self);
    const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
    auto* landing =
        new Landing{.report = downloads->report_,  // NOLINT: owned by the download object from here
                    .paths = downloads->paths_,
                    .url = uri != nullptr ? uri : "",
                    .folder_path = {},
                    .folder = std::nullopt,
                    .temporary = {},
                    .name = {},
                    .error = {},
                    .failure = WebviewDownload::Failure::none};
    g_object_set_data_full(G_OBJECT(download), landing_key, landing, [](gpointer data) {
        std::unique_ptr<Landing> owned(static_cast<Landing*>(data));
        remove_temporary(*owned);
    });
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
}

}  // namespace fw::gtk
