#pragma once
// The name a file the webview downloads by itself is saved under, before the free-name search: what the
// server or page suggested, cleaned like any saved name so that nothing can leave the folder, and never a
// hidden name (the user did not choose it, and would not find a dot file in the file manager).

#include <optional>
#include <string>
#include <string_view>

namespace fw::files {

// The file name a Content-Disposition header value carries: filename* (RFC 8187 ext-value, UTF-8 or
// ISO-8859-1) first, then filename (a token or a quoted string). Absent when it names none.
[[nodiscard]] std::optional<std::string> content_disposition_name(std::string_view header);

// Whether a Content-Disposition header value asks for the response to be saved rather than shown.
[[nodiscard]] bool is_attachment(std::string_view header);

// In this order: the Content-Disposition name, the engine's suggestion (the link's download attribute, or what
// the engine took from the URL), the URL's last path segment (percent-decoded); blob: and data: URLs have no
// meaningful segment (a random identifier at best), so they fall to "download". Cleaned by clean_file_name, then
// without leading dots (".profile" becomes "profile"); "download" when nothing is left.
[[nodiscard]] std::string suggested_file_name(std::string_view content_disposition, std::string_view engine_suggestion,
                                              std::string_view url);

}  // namespace fw::files
