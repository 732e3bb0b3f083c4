/*
 * Turns configuration JSON and a product origin into a typed configuration, or into one message
 * for the first thing that is wrong. check_product_origin comes first, because its result supplies
 * the identifier and the text that replaces the origin marker in window URLs. check_config then
 * parses the document and hands each object to an ObjectReader, which checks types, builds the
 * path for messages and records the keys asked for. Each object is closed by a test for unknown
 * keys, which works only after all its fields have been read. Errors travel as std::expected
 * values, and the JSON parser's exception is converted into one.
 */
#include "config_check.hpp"

#include <fmt/format.h>

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

#include "framework/core/config/identifier.hpp"
#include "framework/core/config/semver.hpp"
#include "framework/core/url/url.hpp"

namespace config_gen {
namespace {

using nlohmann::json;
using Error = std::unexpected<std::string>;

// Returns the unexpected half alone, which converts to std::expected of any value type. That is
// why functions with different results can all return it directly.
Error error_at(std::string_view path, std::string_view problem) {
    return Error(fmt::format("{}: {}", path, problem));
}

// At the top level the path is empty and the key stands alone, as in "version". Deeper down it
// gives "windows[0].label".
std::string child(std::string_view path, std::string_view key) {
    return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}

// Reads one JSON object, remembering which keys were consumed so unknown keys can be reported.
class ObjectReader {
  public:
    ObjectReader(const json& object, std::string path) : object_(object), path_(std::move(path)) {}

    // There are three outcomes: an error for a required key that is absent, a null pointer for an
    // optional one, and otherwise a pointer into the document. A key whose value is JSON null
    // counts as present and gives a non-null pointer, so callers must tell the two apart.
    [[nodiscard]] std::expected<const json*, std::string> field(std::string_view key, bool required) {
        // Recorded before the lookup, since asking for a key is what makes it a known one.
        seen_.insert(std::string(key));
        const auto it = object_.find(key);
        if (it == object_.end()) {
            if (required) {
                return error_at(child(path_, key), "missing");
            }
            return nullptr;
        }
        return &*it;
    }

    // An empty string passes here. A caller that needs text must check for it, as check_window
    // does for the label.
    [[nodiscard]] std::expected<std::string, std::string> string(std::string_view key) {
        auto value = field(key, true);
        if (!value) {
            return Error(value.error());
        }
        if (!(*value)->is_string()) {
            return error_at(child(path_, key), "must be a string");
        }
        return (*value)->get<std::string>();
    }

    [[nodiscard]] std::expected<std::optional<std::string>, std::string> optional_string(
        std::string_view key) {
        auto value = field(key, false);
        if (!value) {
            return Error(value.error());
        }
        // An absent key and an explicit null mean the same here: no value. The pointer is tested
        // first because it may not be followed when the key is absent.
        if (*value == nullptr || (*value)->is_null()) {
            return std::optional<std::string>{};
        }
        if (!(*value)->is_string()) {
            return error_at(child(path_, key), "must be a string or null");
        }
        return (*value)->get<std::string>();
    }

    [[nodiscard]] std::expected<bool, std::string> boolean(std::string_view key, bool fallback) {
        auto value = field(key, false);
        if (!value) {
            return Error(value.error());
        }
        // The fallback stands in only for an absent key. An explicit null goes on to the type test
        // and is refused.
        if (*value == nullptr) {
            return fallback;
        }
        if (!(*value)->is_boolean()) {
            return error_at(child(path_, key), "must be true or false");
        }
        return (*value)->get<bool>();
    }

    [[nodiscard]] std::expected<std::vector<std::string>, std::string> strings(std::string_view key) {
        auto value = field(key, true);
        if (!value) {
            return Error(value.error());
        }
        std::vector<std::string> out;
        if (!(*value)->is_array()) {
            return error_at(child(path_, key), "must be an array of strings");
        }
        // One item of another type refuses the whole array, and the message names the key rather
        // than the position. An empty array is accepted.
        for (const auto& item : **value) {
            if (!item.is_string()) {
                return error_at(child(path_, key), "must be an array of strings");
            }
            out.push_back(item.get<std::string>());
        }
        return out;
    }

    [[nodiscard]] std::expected<std::optional<fw::Size>, std::string> size(std::string_view key,
                                                                           bool required) {
        auto value = field(key, required);
        if (!value) {
            return Error(value.error());
        }
        // An explicit null for a required size is treated like an absent key. The result is
        // therefore never an empty optional when `required` is true, which check_window relies on
        // when it dereferences inner.
        if (*value == nullptr || (*value)->is_null()) {
            if (required) {
                return error_at(child(path_, key), "missing");
            }
            return std::optional<fw::Size>{};
        }
        const json& v = **value;
        // The type test comes before the conversion, so 1200.5 is refused instead of being cut to
        // 1200. The upper limit of 100000 also guarantees that the later conversion to int loses
        // nothing.
        const auto in_range = [](const json& n) {
            return n.is_number_integer() && n.get<long long>() > 0 && n.get<long long>() <= 100000;
        };
        if (!v.is_array() || v.size() != 2 || !in_range(v[0]) || !in_range(v[1])) {
            return error_at(child(path_, key), "must be [width, height] in positive whole pixels");
        }
        return fw::Size{v[0].get<int>(), v[1].get<int>()};
    }

    // Call this last: a key that has not been asked for yet would be reported as unknown. It stops
    // at the first such key.
    [[nodiscard]] std::expected<void, std::string> no_unknown_keys() const {
        for (const auto& [key, value] : object_.items()) {
            if (!seen_.contains(key)) {
                return error_at(child(path_, key), "unknown key");
            }
        }
        return {};
    }

    [[nodiscard]] const std::string& path() const noexcept { return path_; }

  private:
    // A reference, not a copy. The JSON value must outlive the reader, which holds here because
    // the document lives until check_config returns.
    const json& object_;
    std::string path_;
    std::set<std::string, std::less<>> seen_;
};

// The readers are made here, after the type check, so their lookups can count on an object. An
// empty path stands for the document itself and is shown as "(top level)".
std::expected<ObjectReader, std::string> object_at(const json& value, std::string path) {
    if (!value.is_object()) {
        return error_at(path.empty() ? "(top level)" : path, "must be an object");
    }
    return ObjectReader(value, std::move(path));
}

std::string with_origin(std::string text, const ProductOrigin& origin) {
    for (auto at = text.find(origin_marker); at != std::string::npos; at = text.find(origin_marker, at)) {
        text.replace(at, origin_marker.size(), origin.origin);
        // Continues after the inserted text, so an origin that itself contained the marker would
        // not be replaced again without end.
        at += origin.origin.size();
    }
    return text;
}

std::expected<void, std::string> check_url(std::string_view path, const std::string& text) {
    if (!fw::parse_url(text)) {
        return error_at(path, fmt::format("\"{}\" is not a valid URL", text));
    }
    return {};
}

// Evaluates the expression once, then either returns its error from the enclosing function or
// moves the value into the target. It can therefore be used only in functions that return a
// std::expected with a string error. The do-while form makes it a single statement that ends with
// a semicolon.
#define TRY_ASSIGN(target, expr)                         \
    do {                                                 \
        auto try_value_ = (expr);                        \
        if (!try_value_) {                               \
            return Error(std::move(try_value_).error()); \
        }                                                \
        target = std::move(*try_value_);                 \
    } while (false)

// Checks one entry of the window list. The path, such as "windows[2]", is used only for messages.
// Whether labels are unique is left to check_config, which sees all the windows.
std::expected<fw::WindowSource, std::string> check_window(const json& value, const std::string& path,
                                                          const ProductOrigin& origin) {
    auto reader_or = object_at(value, path);
    if (!reader_or) {
        return Error(reader_or.error());
    }
    ObjectReader& r = *reader_or;
    fw::WindowSource window;
    // A reference into the result, so the options filled in below are the ones returned with the
    // window.
    fw::WindowOptions& o = window.options;
    TRY_ASSIGN(o.label, r.string("label"));
    if (o.label.empty()) {
        return error_at(child(path, "label"), "must not be empty");
    }
    TRY_ASSIGN(o.create, r.boolean("create", true));
    TRY_ASSIGN(o.title, r.string("title"));
    std::string url;
    TRY_ASSIGN(url, r.string("url"));
    // The marker is replaced before the URL is checked, so the check and its message apply to the
    // text the window will really use.
    window.url = with_origin(url, origin);
    if (auto ok = check_url(child(path, "url"), window.url); !ok) {
        return Error(ok.error());
    }
    TRY_ASSIGN(o.user_agent, r.string("user_agent"));
    std::optional<fw::Size> inner;
    TRY_ASSIGN(inner, r.size("inner_size", true));
    o.inner_size = *inner;
    TRY_ASSIGN(o.min_inner_size, r.size("min_inner_size", false));
    TRY_ASSIGN(o.max_inner_size, r.size("max_inner_size", false));
    // One side is enough to fail: a minimum of 1024 by 950 is refused for an inner size of 1440 by
    // 900, because 950 exceeds 900. Equal sizes pass, and an absent minimum skips the test.
    if (o.min_inner_size &&
        (o.min_inner_size->width > o.inner_size.width || o.min_inner_size->height > o.inner_size.height)) {
        return error_at(child(path, "min_inner_size"), "is larger than inner_size");
    }
    if (o.max_inner_size &&
        (o.max_inner_size->width < o.inner_size.width || o.max_inner_size->height < o.inner_size.height)) {
        return error_at(child(path, "max_inner_size"), "is smaller than inner_size");
    }
    // Pairs each JSON key with the member it fills, so one loop reads all of them. A flag that has
    // no row here would be refused as an unknown key.
    const std::initializer_list<std::pair<std::string_view, bool fw::WindowOptions::*>> flags = {
        {"center", &fw::WindowOptions::center},
        {"resizable", &fw::WindowOptions::resizable},
        {"maximizable", &fw::WindowOptions::maximizable},
        {"minimizable", &fw::WindowOptions::minimizable},
        {"closable", &fw::WindowOptions::closable},
        {"decorations", &fw::WindowOptions::decorations},
        {"shadow", &fw::WindowOptions::shadow},
        {"fullscreen", &fw::WindowOptions::fullscreen},
        {"maximized", &fw::WindowOptions::maximized},
        {"visible", &fw::WindowOptions::visible},
        {"focus", &fw::WindowOptions::focus},
        {"focusable", &fw::WindowOptions::focusable},
        {"always_on_top", &fw::WindowOptions::always_on_top},
        {"always_on_bottom", &fw::WindowOptions::always_on_bottom},
        {"visible_on_all_workspaces", &fw::WindowOptions::visible_on_all_workspaces},
        {"transparent", &fw::WindowOptions::transparent},
        {"content_protected", &fw::WindowOptions::content_protected},
        {"skip_taskbar", &fw::WindowOptions::skip_taskbar},
        {"accept_first_mouse", &fw::WindowOptions::accept_first_mouse},
        {"drag_drop", &fw::WindowOptions::drag_drop},
        {"link_previews", &fw::WindowOptions::link_previews},
        {"zoom_hotkeys", &fw::WindowOptions::zoom_hotkeys},
        {"private_browsing", &fw::WindowOptions::private_browsing},
    };
    for (const auto& [key, member] : flags) {
        // The member's current value is passed as the fallback, so a flag left out of the JSON
        // keeps the default that fw::WindowOptions gives it.
        TRY_ASSIGN(o.*member, r.boolean(key, o.*member));
    }
    if (auto ok = r.no_unknown_keys(); !ok) {
        return Error(ok.error());
    }
    return window;
}

// The two policies may be absent or null and the flags default to false, but asset_scope must be
// present, even if it is an empty array.
std::expected<fw::SecurityConfig, std::string> check_security(const json& value) {
    auto reader_or = object_at(value, "security");
    if (!reader_or) {
        return Error(reader_or.error());
    }
    ObjectReader& r = *reader_or;
    fw::SecurityConfig security;
    TRY_ASSIGN(security.csp, r.optional_string("csp"));
    TRY_ASSIGN(security.dev_csp, r.optional_string("dev_csp"));
    TRY_ASSIGN(security.freeze_prototype, r.boolean("freeze_prototype", false));
    TRY_ASSIGN(security.asset_protocol, r.boolean("asset_protocol", false));
    TRY_ASSIGN(security.asset_scope, r.strings("asset_scope"));
    TRY_ASSIGN(security.isolation, r.boolean("isolation", false));
    if (auto ok = r.no_unknown_keys(); !ok) {
        return Error(ok.error());
    }
    return security;
}

}  // namespace

// Accepts only an https origin made of a host and an optional port, and derives the application's
// identifier from the host.
std::expected<ProductOrigin, std::string> check_product_origin(std::string_view text) {
    const auto url = fw::parse_url(text);
    if (!url) {
        return Error(fmt::format("product origin \"{}\" is not a valid URL", text));
    }
    if (url->protocol() != "https:") {
        return Error(fmt::format("product origin \"{}\" must use https", text));
    }
    // A bare origin has "/" as its path after parsing, so that one value is allowed. Credentials
    // are looked for in the raw text, where an "@" anywhere is enough to refuse it.
    if (url->pathname() != "/" || !url->search().empty() || !url->hash().empty() ||
        text.find('@') != std::string_view::npos) {
        return Error(
            fmt::format("product origin \"{}\" must be scheme and host only (no path, query, fragment "
                        "or credentials)",
                        text));
    }
    auto identifier = fw::identifier_from_host(url->hostname());
    if (!identifier) {
        return Error(fmt::format("product origin \"{}\": {}", text, identifier.error()));
    }
    // Rebuilt from the parsed parts instead of copied, so a final slash in the input is gone and a
    // path can follow the origin directly. A port is added only when the parser reports one.
    std::string origin = fmt::format("https://{}", url->hostname());
    if (!url->port().empty()) {
        origin += fmt::format(":{}", url->port());
    }
    return ProductOrigin{std::move(origin), std::string(url->hostname()), std::move(*identifier)};
}

std::expected<fw::ConfigSource, std::string> check_config(std::string_view json_text,
                                                          const ProductOrigin& origin) {
    json document;
    // Parsing is the step here that reports bad input by throwing. The exception is caught at
    // once, so the caller sees the same kind of error as for every other fault.
    try {
        document = json::parse(json_text);
    } catch (const json::parse_error& e) {
        // The library reports the line and column; keep its text.
        return Error(fmt::format("not valid JSON: {}", e.what()));
    }
    auto reader_or = object_at(document, "");
    if (!reader_or) {
        return Error(reader_or.error());
    }
    ObjectReader& r = *reader_or;
    fw::ConfigSource config;
    // The identifier comes from the product origin and is not read from the JSON, so an
    // "identifier" key in the document is refused as unknown.
    config.identifier = origin.identifier;
    TRY_ASSIGN(config.product_name, r.string("product_name"));
    TRY_ASSIGN(config.version, r.string("version"));
    if (auto version = fw::parse_semver(config.version); !version) {
        return error_at("version",
                        fmt::format("\"{}\" is not a semantic version: {}", config.version, version.error()));
    }

    // Points into the document, which is not changed after parsing. The key is required, so the
    // pointer is not null once TRY_ASSIGN has passed, and it can be dereferenced without a test.
    const json* package = nullptr;
    TRY_ASSIGN(package, r.field("package", true));
    auto package_reader = object_at(*package, "package");
    if (!package_reader) {
        return Error(package_reader.error());
    }
    TRY_ASSIGN(config.package.name, package_reader->string("name"));
    TRY_ASSIGN(config.package.description, package_reader->string("description"));
    TRY_ASSIGN(config.package.authors, package_reader->strings("authors"));
    // Each nested object has its own reader and needs its own test. The one at the end covers only
    // the top-level keys.
    if (auto ok = package_reader->no_unknown_keys(); !ok) {
        return Error(ok.error());
    }

    const json* build = nullptr;
    TRY_ASSIGN(build, r.field("build", true));
    auto build_reader = object_at(*build, "build");
    if (!build_reader) {
        return Error(build_reader.error());
    }
    TRY_ASSIGN(config.dev_url, build_reader->string("dev_url"));
    if (auto ok = check_url("build.dev_url", config.dev_url); !ok) {
        return Error(ok.error());
    }
    TRY_ASSIGN(config.frontend_dist, build_reader->string("frontend_dist"));
    if (auto ok = build_reader->no_unknown_keys(); !ok) {
        return Error(ok.error());
    }

    TRY_ASSIGN(config.page_api, r.boolean("page_api", true));

    const json* windows = nullptr;
    TRY_ASSIGN(windows, r.field("windows", true));
    if (!windows->is_array() || windows->empty()) {
        return error_at("windows", "must be a non-empty array");
    }
    // Holds the labels seen so far, so that a second window with the same label can be found.
    std::set<std::string, std::less<>> labels;
    for (std::size_t i = 0; i < windows->size(); ++i) {
        const std::string path = fmt::format("windows[{}]", i);
        auto window = check_window((*windows)[i], path, origin);
        if (!window) {
            return Error(window.error());
        }
        // insert reports false when the label is already present. The error then names the later
        // of the two windows. This comes before the move below, because the label is read from the
        // window that is moved away.
        if (!labels.insert(window->options.label).second) {
            return error_at(child(path, "label"), fmt::format("\"{}\" is used twice", window->options.label));
        }
        config.windows.push_back(std::move(*window));
    }

    const json* security = nullptr;
    TRY_ASSIGN(security, r.field("security", true));
    TRY_ASSIGN(config.security, check_security(*security));

    const json* plugins = nullptr;
    TRY_ASSIGN(plugins, r.field("plugins", true));
    if (!plugins->is_object()) {
        return error_at("plugins", "must be an object keyed by plugin name");
    }
    // The plugin settings are kept as JSON text. Beyond being an object they are not checked here,
    // so their keys and values pass through, and an empty object is accepted.
    config.plugins_json = plugins->dump();

    TRY_ASSIGN(config.icons, r.strings("icons"));
    // Must stay after the last read from r, here "icons". A new top-level key has to be read above
    // this point or it will be refused.
    if (auto ok = r.no_unknown_keys(); !ok) {
        return Error(ok.error());
    }
    return config;
}

// The macro is this file's own: undefined here, the next file of a unity build never sees it.
#undef TRY_ASSIGN

}  // namespace config_gen
