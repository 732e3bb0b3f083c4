/*
 * Picks the file name for a download from three sources in order: the Content-Disposition header,
 * the engine's suggestion and the last segment of the URL. The header is split into a type and
 * parameters, and an extended "filename*" value is preferred to a plain "filename". Whichever
 * source is chosen, its text goes through clean_file_name and then visible_name, so the result is
 * never blank and never starts with a dot. The functions keep no state between calls.
 */
#include "framework/core/files/suggested_name.hpp"

#include <cctype>
#include <vector>

#include "framework/core/files/file_name.hpp"
#include "framework/core/files/white_space.hpp"
#include "framework/core/url/utf8.hpp"

namespace fw::files {
namespace {

// One header parameter with its quotes and escapes already resolved. Repeated names are all kept,
// in header order.
struct Parameter {
    std::string name;  // lower case
    std::string value;
};

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because std::tolower is undefined for negative values, which bytes
        // from 0x80 up would give where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    // A character other than a blank exists here, so the second search cannot fail. For "  a b "
    // the first is at 2 and the last at 4, giving length 3: "a b".
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// disposition-type *( ";" parameter ), parameter = name "=" ( token / quoted-string ). Linear in the header.
std::pair<std::string, std::vector<Parameter>> parse_disposition(std::string_view header) {
    const auto first = header.find(';');
    std::string type = lower(trim(header.substr(0, first)));
    std::vector<Parameter> parameters;
    std::size_t at = first == std::string_view::npos ? header.size() : first + 1;
    // Each pass moves `at` past what it has read and never back, which keeps the work linear.
    while (at < header.size()) {
        const auto equals = header.find_first_of("=;", at);
        // A piece without '=' before its ';' is skipped, as is an empty one, so a stray ";;" does
        // not spoil the parameters after it.
        if (equals == std::string_view::npos || header[equals] == ';') {
            at = equals == std::string_view::npos ? header.size() : equals + 1;
            continue;
        }
        Parameter parameter{.name = lower(trim(header.substr(at, equals - at))), .value = {}};
        at = equals + 1;
        while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) {
            ++at;
        }
        if (at < header.size() && header[at] == '"') {
            // Inside quotes a ';' is ordinary text: filename="a;b.txt" gives a;b.txt. A backslash
            // is dropped and the character after it taken literally, so an escaped quote does not
            // end the value. Without a closing quote the value runs to the end of the header.
            for (++at; at < header.size() && header[at] != '"'; ++at) {
                if (header[at] == '\\' && at + 1 < header.size()) {
                    ++at;
                }
                parameter.value.push_back(header[at]);
            }
            // Anything between the closing quote and the next ';' is ignored.
            at = header.find(';', at);
            at = at == std::string_view::npos ? header.size() : at + 1;
        } else {
            const auto end = header.find(';', at);
            // Unquoted values lose only their outer blanks, so filename=my file.txt keeps its
            // inner space.
            parameter.value = std::string(trim(header.substr(at, end == std::string_view::npos ? end : end - at)));
            at = end == std::string_view::npos ? header.size() : end + 1;
        }
        parameters.push_back(std::move(parameter));
    }
    return {std::move(type), std::move(parameters)};
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it stays as it is, as in "100%". "%41" becomes 4 * 16
        // + 1 = 65, the letter A. Decoded output is not read again: "%2541" gives "%41". The
        // result can hold any byte, so callers must still check it as UTF-8.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string latin1_to_utf8(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            // Latin-1 bytes equal the code points U+0080 to U+00FF, which take two bytes in UTF-8:
            // 0xE9 becomes 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

// charset "'" [ language ] "'" value-chars (RFC 8187 section 3.2).
std::optional<std::string> decode_ext_value(std::string_view value) {
    const auto first = value.find('\'');
    // In UTF-8''na%C3%AFve.txt the two quotes enclose an empty language, and the value starts
    // after the second. The language is not used.
    const auto second = first == std::string_view::npos ? first : value.find('\'', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view charset = value.substr(0, first);
    std::string decoded = percent_decode(value.substr(second + 1));
    if (equals_ignoring_case(charset, "utf-8")) {
        // Ill-formed text is refused here, not repaired, so that the caller can turn to another
        // parameter.
        if (!is_valid_utf8(decoded)) {
            return std::nullopt;
        }
        return decoded;
    }
    if (equals_ignoring_case(charset, "iso-8859-1")) {
        return latin1_to_utf8(decoded);
    }
    return std::nullopt;
}

bool has_scheme(std::string_view url, std::string_view scheme) {
    // The size test comes first so that the index is in range. The colon must follow directly:
    // "database:" does not count as "data".
    return url.size() > scheme.size() && url[scheme.size()] == ':' &&
           equals_ignoring_case(url.substr(0, scheme.size()), scheme);
}

// The URL's last path segment, percent-decoded, without query and fragment.
std::string last_segment(std::string_view url) {
    // Cut first, since a query may contain slashes: "/a/b.pdf?x=/c" must give "b.pdf", not "c".
    url = url.substr(0, url.find_first_of("?#"));
    const auto scheme_end = url.find("://");
    if (scheme_end != std::string_view::npos) {
        const auto path = url.find('/', scheme_end + 3);
        // A URL with a host but no path gives an empty segment, so the host never becomes the file
        // name.
        url = path == std::string_view::npos ? std::string_view() : url.substr(path);
    }
    const auto slash = url.rfind('/');
    // Decoding comes after the split, so an encoded slash does not separate: "a%2Fb.txt" becomes
    // "a/b.txt", which clean_file_name later turns into "ab.txt".
    return replace_invalid_utf8(
        percent_decode(slash == std::string_view::npos ? url : url.substr(slash + 1)));
}

// The cleaned name without its leading dots: a download the user did not name must not land as a hidden file
// (".profile", "..tmp.txt"), which file managers do not show. "download" when nothing else is left.
std::string visible_name(std::string cleaned) {
    // When the name is all dots the search finds nothing and the whole string is erased, which
    // leads to the default name. "..tmp.txt" becomes "tmp.txt".
    cleaned.erase(0, cleaned.find_first_not_of('.'));
    if (is_blank(cleaned)) {
        return std::string(default_file_name);
    }
    return cleaned;
}

}  // namespace

std::optional<std::string> content_disposition_name(std::string_view header) {
    const auto [type, parameters] = parse_disposition(header);
    // A separate first pass lets "filename*" win even when it comes after "filename". One that is
    // empty or cannot be decoded is passed over.
    for (const auto& parameter : parameters) {
        if (parameter.name == "filename*") {
            if (auto name = decode_ext_value(parameter.value); name && !name->empty()) {
                return name;
            }
        }
    }
    for (const auto& parameter : parameters) {
        if (parameter.name == "filename" && !parameter.value.empty()) {
            // The plain form is not percent-decoded: "a%20b.txt" keeps its "%20".
            return replace_invalid_utf8(parameter.value);
        }
    }
    return std::nullopt;
}

bool is_attachment(std::string_view header) {
    // The type is already in lower case, so "Attachment" matches too; an empty header gives false.
    return parse_disposition(header).first == "attachment";
}

std::string suggested_file_name(std::string_view content_disposition, std::string_view engine_suggestion,
                                std::string_view url) {
    if (auto name = content_disposition_name(content_disposition)) {
        return visible_name(clean_file_name(*name));
    }
    const bool opaque = has_scheme(url, "blob") || has_scheme(url, "data");
    // For a blob: URL the engine may suggest the URL's random identifier; that is no name.
    if (!engine_suggestion.empty() && !(opaque && engine_suggestion == last_segment(url))) {
        return visible_name(clean_file_name(engine_suggestion));
    }
    // A blob: or data: URL has no useful last segment, since for data: it would be a piece of the
    // content. The empty string becomes the default name.
    return visible_name(clean_file_name(opaque ? std::string() : last_segment(url)));
}

}  // namespace fw::files
