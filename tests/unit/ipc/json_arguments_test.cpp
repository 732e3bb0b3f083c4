// Reading a call's JSON arguments: unpaired surrogate escapes as U+FFFD, the nesting limit, the reader's text
// for what is not JSON.

#include "framework/core/ipc/json_arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/ipc/lone_surrogates.hpp"

namespace {

std::expected<fw::Json, std::string> read(std::string text) {
    return fw::ipc::read_json_arguments(std::span<char>(text));
}

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(LoneSurrogates, UnpairedEscapesBecomeReplacementCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("a\ud800b")", R"("a\ufffdb")"},                      // lone high
        {R"("a\uDC00b")", R"("a\ufffdb")"},                      // lone low, upper-case hex
        {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},              // a proper pair stays
        {R"("\ud800\ud83d\ude00")", R"("\ufffd\ud83d\ude00")"},  // a high before a pair
        {R"("\ude00\ud800")", R"("\ufffd\ufffd")"},              // low then high: neither is a pair
        {R"("x\ud800")", R"("x\ufffd")"},                        // at the end of the string
        {R"("\\ud800")", R"("\\ud800")"},                        // an escaped backslash, then text
        {R"("\"\ud800")", R"("\"\ufffd")"},                      // after an escaped quote
        {R"({"\udc00": 1})", R"({"\ufffd": 1})"},                // in a key
        {R"(\ud800 "a")", R"(\ud800 "a")"},                      // outside strings: the reader judges it
        {R"("\ud8")", R"("\ud8")"},                              // cut short: the reader judges it
        {R"("\u0041\u00e9")", R"("\u0041\u00e9")"},              // ordinary escapes untouched
    };
    for (const auto& [text, expected] : cases) {
        std::string rewritten = text;
        fw::ipc::replace_lone_surrogate_escapes(rewritten);
        EXPECT_EQ(rewritten, expected) << text;
    }
}

TEST(JsonArguments, LoneSurrogateReadsAsReplacementCharacter) {
    auto value = read(R"({"title": "a\ud800b", "pair": "\ud83d\ude00"})");
    ASSERT_TRUE(value.has_value()) << value.error();
    EXPECT_EQ((*value)["title"],
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ((*value)["pair"], "\xF0\x9F\x98\x80");
}

TEST(JsonArguments, ValuesAreReadWhole) {
    auto value = read(
        R"({"a": [1, -2, 3.5, true, null, "s", {"b": {}}], "a": "last wins", "n": 18446744073709551615})");
    ASSERT_TRUE(value.has_value()) << value.error();
    EXPECT_EQ(*value, fw::Json::parse(R"({"a": "last wins", "n": 18446744073709551615})"));
    auto wide = read(R"([{"i": 0, "s": "x"}, {"i": 1, "s": "x"}, [[]], 7])");
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(*wide, fw::Json::parse(R"([{"i": 0, "s": "x"}, {"i": 1, "s": "x"}, [[]], 7])"));
}

TEST(JsonArguments, NestingIsLimited) {
    EXPECT_TRUE(read(nested(fw::ipc::max_argument_depth)).has_value());
    auto too_deep = read(nested(fw::ipc::max_argument_depth + 1));
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error(), "the arguments are nested deeper than 256 levels");
    // Far past the limit, as a page can send it: stopped at the limit, not walked to the end.
    auto far = read(std::string(1 << 20, '['));
    ASSERT_FALSE(far.has_value());
    EXPECT_EQ(far.error(), fw::ipc::too_deep_text());
    auto objects = read(std::string("{\"a\":", 0) + [] {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            text += "{\"a\":";
        }
        return text + "1" + std::string(300, '}');
    }());
    ASSERT_FALSE(objects.has_value());
    EXPECT_EQ(objects.error(), fw::ipc::too_deep_text());
}

std::string repeated(std::string_view item, std::size_t count) {
    std::string text = "{\"a\":[";
    for (std::size_t i = 0; i < count; ++i) {
        text += i > 0 ? "," : "";
        text += item;
    }
    return text + "]}";
}

TEST(JsonArguments, MemoryIsBoundedByAMultipleOfTheText) {
    // Empty objects take 13 (libc++) to 21 (libstdc++) times their text: past the budget once the allowance is
    // used up, with either standard library's map.
    auto tiny = read(repeated("{}", 5U << 20));
    ASSERT_FALSE(tiny.has_value());
    EXPECT_EQ(tiny.error(), fw::ipc::too_large_text());
    EXPECT_EQ(tiny.error(), "the arguments would take more than 8 times their size in memory");
    // Byte values as a plain array, the largest real call, fit at any size.
    auto bytes = read(repeated("255", 3U << 20));
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ((*bytes)["a"].size(), 3U << 20);
    // Small bodies of small objects fit within the allowance.
    EXPECT_TRUE(read(repeated(R"({"i":1,"s":"x"})", 300000)).has_value());
}

TEST(JsonArguments, TextThatIsNotJsonGetsTheReadersText) {
    const std::vector<std::string> cases = {"",
                                            "{",
                                            "{\"a\": }",
                                            "[1,]",
                                            "{\"a\": \"\xff\"}",
                                            "nul",
                                            "{\"a\": 1} x",
                                            "\"" + std::string(100000, 'x')};
    for (const auto& text : cases) {
        auto value = read(text);
        ASSERT_FALSE(value.has_value()) << text;
        EXPECT_TRUE(value.error().starts_with("[json.exception.parse_error.")) << value.error();
        // The reader's "last read" quote is cut: it could repeat the whole body.
        EXPECT_EQ(value.error().find("last read"), std::string::npos) << value.error();
        EXPECT_LT(value.error().size(), 300U) << text.substr(0, 20);
    }
}

}  // namespace
