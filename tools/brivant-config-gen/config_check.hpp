#pragma once
// Build-time check of the application's configuration file. Every value is checked for type and
// meaning (URLs parse, the version is a semantic version, sizes make sense, no unknown keys), so a
// mistake fails the build with the file name, the key path and what is wrong.

#include <expected>
#include <string>
#include <string_view>

#include "framework/core/config/app_config.hpp"

namespace config_gen {

struct ProductOrigin {
    std::string origin;      // "https://host[:port]", no path: the placeholder's redirect target
    std::string host;        // host name without port
    std::string identifier;  // host labels reversed + "desktop"
};

// The product origin setting: an https URL with nothing after the host (an optional "/" path aside).
[[nodiscard]] std::expected<ProductOrigin, std::string> check_product_origin(std::string_view text);

// Where the configuration writes the product origin; replaced before the URLs are checked.
inline constexpr std::string_view origin_marker = "${product_origin}";

// Parses and checks the configuration text. Errors read "<key path>: <problem>".
[[nodiscard]] std::expected<fw::ConfigSource, std::string> check_config(std::string_view json_text,
                                                                        const ProductOrigin& origin);

}  // namespace config_gen
