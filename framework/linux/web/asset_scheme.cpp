/*
 * Answers webview requests for the asset scheme from the application's built-in assets.
 * Registration hands WebKit a handle copy and the answer callback; for each request, answer loads
 * the path's asset and finishes the request with either an error or a 200 response streamed from
 * memory.
 */
#include "framework/linux/web/asset_scheme.hpp"

#include <optional>
#include <string>

#include "framework/core/assets/asset_address.hpp"
#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

#if BRIVANT_TEST_BUILD
// Test builds only: a file under BRIVANT_TEST_ASSET_DIR at the requested path is served instead of the
// built-in asset, so end-to-end tests can run their own scripts in a local page. Release builds have none of
// it.
[[nodiscard]] std::optional<AssetBody> test_asset(std::string_view path) {
    const char* dir = g_getenv("BRIVANT_TEST_ASSET_DIR");
    // Any path containing ".." is turned down here, even /a..b.js, and gets the built-in asset.
    if (dir == nullptr || *dir == '\0' || path.find("..") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string file = std::string(dir) + std::string(path);
    if (!g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR)) {
        return std::nullopt;
    }
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
        return std::nullopt;
    }
    // The explicit length keeps NUL bytes inside binary files, which a plain C string would cut
    // short.
    AssetBody body{path.ends_with(".html") ? "text/html" : "application/octet-stream",
                   std::string(contents, length)};
    g_free(contents);
    return body;
}
#endif

[[nodiscard]] std::expected<AssetBody, std::string> load(const AppHandle& app, std::string_view path) {
#if BRIVANT_TEST_BUILD
    if (auto body = test_asset(path)) {
        return std::move(*body);
    }
#endif
    return app.context().assets.load(path);
}

void answer(WebKitURISchemeRequest* request, gpointer data) noexcept {
    const auto* app = static_cast<const AppHandle*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto body = load(*app, path != nullptr ? path : "/");
    if (!body) {
        // "%s" keeps a percent sign in the message from being read as a format. GErrorPtr still
        // owns the error after the call.
        GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s", body.error().c_str()));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    // The size is taken before the next line moves the bytes out of body.
    const auto size = static_cast<gint64>(body->bytes.size());
    // The string moves to the heap so that GBytes can point at its data without another copy. The
    // stream may be read after this function returns; the lambda deletes the string when the last
    // reference to the bytes goes.
    auto* owned = new std::string(std::move(body->bytes));
    GBytesPtr bytes(g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer s) { delete static_cast<std::string*>(s); }, owned));
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto response =
        GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_response_set_content_type(response.get(), std::string(body->media_type).c_str());
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AppHandle& app) {
    const std::string scheme(asset_scheme);
    // WebKit keeps this copy as the callback's data and calls the lambda to delete it once the
    // registration is dropped, so the caller's app need not outlive the call.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer, new AppHandle(app),
                                           [](gpointer data) { delete static_cast<AppHandle*>(data); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

}  // namespace fw::gtk
