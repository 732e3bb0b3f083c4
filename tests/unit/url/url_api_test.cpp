// What the conformance data does not pin down: the accessors beyond the URL API getters, the origin value,
// the serializer's exclude-fragment form, and input bytes that are not valid UTF-8.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "framework/core/url/url.hpp"

namespace {

fw::Url parse(std::string_view input) {
    auto url = fw::parse_url(input);
    EXPECT_TRUE(url.has_value()) << input;
    return url ? std::move(*url) : *fw::parse_url("invalid:");
}

TEST(UrlAccessors, QueryAndFragmentTellAbsentFromEmpty) {
    const struct {
        std::string_view input;
        std::optional<std::string_view> query;
        std::optional<std::string_view> fragment;
    } cases[] = {
        {"https://brivant.app/a", std::nullopt, std::nullopt},
        {"https://brivant.app/a?", "", std::nullopt},
        {"https://brivant.app/a#", std::nullopt, ""},
        {"https://brivant.app/a?#", "", ""},
        {"https://brivant.app/a?q=1#f", "q=1", "f"},
        {"mailto:x?subject=hi", "subject=hi", std::nullopt},
    };
    for (const auto& c : cases) {
        const fw::Url url = parse(c.input);
        EXPECT_EQ(url.query(), c.query) << c.input;
        EXPECT_EQ(url.fragment(), c.fragment) << c.input;
        // The getters fold absent and empty together.
        EXPECT_EQ(url.search(), c.query.value_or("").empty() ? "" : fmt::format("?{}", *c.query)) << c.input;
        EXPECT_EQ(url.hash(), c.fragment.value_or("").empty() ? "" : fmt::format("#{}", *c.fragment)) << c.input;
    }
}

TEST(UrlAccessors, KindsOfSchemeHostAndPath) {
    const struct {
        std::string_view input;
        std::string_view scheme;
        fw::HostKind host_kind;
        bool special;
        bool opaque_path;
        std::optional<std::uint16_t> port;
    } cases[] = {
        {"https://brivant.app:8443/", "https", fw::HostKind::domain, true, false, 8443},
        {"http://0x7f.1/", "http", fw::HostKind::ipv4, true, false, std::nullopt},
        {"wss://[::1]:443/", "wss", fw::HostKind::ipv6, true, false, std::nullopt},
        {"file:///etc/hosts", "file", fw::HostKind::empty, true, false, std::nullopt},
        {"brivant://open:7/x", "brivant", fw::HostKind::opaque, false, false, 7},
        {"brivant:///x", "brivant", fw::HostKind::empty, false, false, std::nullopt},
        {"mailto:team@brivant.app", "mailto", fw::HostKind::none, false, true, std::nullopt},
        {"brivant:/x", "brivant", fw::HostKind::none, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const fw::Url url = parse(c.input);
        EXPECT_EQ(url.scheme(), c.scheme) << c.input;
        EXPECT_EQ(url.host_kind(), c.host_kind) << c.input;
        EXPECT_EQ(url.is_special(), c.special) << c.input;
        EXPECT_EQ(url.has_opaque_path(), c.opaque_path) << c.input;
        EXPECT_EQ(url.port_number(), c.port) << c.input;
    }
}

TEST(UrlSerializer, ExcludeFragmentDropsOnlyTheFragment) {
    const fw::Url url = parse("https://brivant.app/a?q=1#frag");
    EXPECT_EQ(url.serialize(), "https://brivant.app/a?q=1#frag");
    EXPECT_EQ(url.serialize(true), "https://brivant.app/a?q=1");
    EXPECT_EQ(parse("https://brivant.app/a#").serialize(true), "https://brivant.app/a");
}

TEST(UrlEquality, ComparesSerializations) {
    EXPECT_EQ(parse("HTTPS://brivant.app:443"), parse("https://brivant.app/"));
    EXPECT_NE(parse("https://brivant.app/#a"), parse("https://brivant.app/"));
}

TEST(UrlOrigin, TupleOrOpaque) {
    const struct {
        std::string_view input;
        std::string_view serialized;
        bool opaque;
    } cases[] = {
        {"https://brivant.app:8443/x", "https://brivant.app:8443", false},
        {"https://brivant.app:443/x", "https://brivant.app", false},
        {"ws://[::1]:80/", "ws://[::1]", false},
        {"blob:https://brivant.app/3c1f-uuid", "https://brivant.app", false},
        {"blob:ftp://brivant.app/x", "null", true},
        {"blob:not a url", "null", true},
        {"file:///home/user", "null", true},
        {"brivant://open", "null", true},
        {"data:text/plain,hi", "null", true},
    };
    for (const auto& c : cases) {
        const fw::Origin origin = parse(c.input).origin();
        EXPECT_EQ(origin.serialize(), c.serialized) << c.input;
        EXPECT_EQ(origin.is_opaque(), c.opaque) << c.input;
    }
}

TEST(UrlOrigin, SameOriginHoldsForEqualTuplesOnly) {
    const fw::Origin app = parse("https://brivant.app/a").origin();
    EXPECT_TRUE(app.same_origin(parse("https://BRIVANT.app:443/b?c").origin()));
    EXPECT_FALSE(app.same_origin(parse("http://brivant.app/").origin()));
    EXPECT_FALSE(app.same_origin(parse("https://brivant.app:8443/").origin()));
    EXPECT_FALSE(app.same_origin(parse("https://sub.brivant.app/").origin()));
    // Opaque origins are never the same origin, not even as copies of one another.
    const fw::Origin opaque = parse("brivant://open").origin();
    EXPECT_FALSE(opaque.same_origin(opaque));
    EXPECT_FALSE(app.same_origin(opaque));
}

TEST(UrlInputBytes, IllFormedUtf8ReadsAsReplacementCharacters) {
    const struct {
        std::string_view input;
        std::string_view href;
    } cases[] = {
        {"https://brivant.app/\xFF", "https://brivant.app/%EF%BF%BD"},
        {"https://brivant.app/?q=\xC3", "https://brivant.app/?q=%EF%BF%BD"},
        // A truncated sequence is one replacement; the byte after it is read on its own.
        {"https://brivant.app/\xE2\x82x", "https://brivant.app/%EF%BF%BDx"},
        // An encoded surrogate is three ill-formed bytes.
        {"https://brivant.app/#\xED\xA0\x80", "https://brivant.app/#%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
        // Overlong "/" is not a slash.
        {"brivant:a\xC0\xAF", "brivant:a%EF%BF%BD%EF%BF%BD"},
        {"https://brivant.app/\xF0\x9F\x98\x80", "https://brivant.app/%F0%9F%98%80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.input).href(), c.href);
    }
}

TEST(UrlInputBytes, IllFormedUtf8InADomainFails) {
    for (const std::string_view input :
         {"https://\xFF.brivant.app/", "https://%FF.brivant.app/", "https://a%C3/"}) {
        const auto url = fw::parse_url(input);
        ASSERT_FALSE(url.has_value()) << input;
        EXPECT_EQ(url.error(), fw::UrlError::domain_to_ascii) << input;
    }
}

TEST(UrlErrors, FailuresSayWhy) {
    const struct {
        std::string_view input;
        fw::UrlError error;
    } cases[] = {
        {"brivant.app/x", fw::UrlError::missing_scheme_non_relative_url},
        {"https://user@/x", fw::UrlError::host_missing},
        {"https://brivant.app:99999/", fw::UrlError::port_out_of_range},
        {"https://brivant.app:8o/", fw::UrlError::port_invalid},
        {"https://[::1/", fw::UrlError::ipv6_unclosed},
        {"https://[::1::2]/", fw::UrlError::ipv6_invalid},
        {"https://1.2.3.256/", fw::UrlError::ipv4_invalid},
        {"https://bri<vant.app/", fw::UrlError::domain_invalid_code_point},
        {"brivant://a b/", fw::UrlError::host_invalid_code_point},
    };
    for (const auto& c : cases) {
        const auto url = fw::parse_url(c.input);
        ASSERT_FALSE(url.has_value()) << c.input;
        EXPECT_EQ(url.error(), c.error) << c.input << " gave " << fw::to_string(url.error());
    }
}

}  // namespace
