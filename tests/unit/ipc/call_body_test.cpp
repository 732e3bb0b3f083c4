// Reading a received body: JSON with the bytes attached after it, raw bytes, and bodies that do not add up.

#include "framework/core/ipc/call_body.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_body_source.hpp"

namespace {

// No terminator is added, so bytes appended to the result start directly after the last character
// of the text.
std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(CallBody, AttachmentsFollowTheJsonText) {
    auto data = bytes_of(R"({"filename":"a"})");
    // Nothing in the data marks where the JSON ends; the entry sizes decide it. Here 20 bytes less
    // 3 + 1 attached bytes leave 16, the length of the JSON text. The entries are then served in
    // order: {1, 2, 3} for `bytes` and {9} for `tail`.
    data.insert(data.end(), {1, 2, 3, 9});
    fw::testing::MemoryBodySource source(fw::ipc::BodyFormat::json, data, {{"bytes", 3}, {"tail", 1}});
    auto decoded = fw::ipc::read_body(source);
    ASSERT_TRUE(std::holds_alternative<fw::Json>(decoded.value));
    EXPECT_EQ(std::get<fw::Json>(decoded.value), fw::Json::parse(R"({"filename":"a"})"));
    ASSERT_EQ(decoded.attachments.items.size(), 2U);
    const auto* bytes = decoded.attachments.find("bytes");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->bytes.begin(), bytes->bytes.end()),
              (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(decoded.attachments.find("tail")->bytes.size(), 1U);
    EXPECT_NE(decoded.attachments.storage, nullptr);
}

TEST(CallBody, RawBytesStayBytes) {
    fw::testing::MemoryBodySource source(fw::ipc::BodyFormat::raw, {0, 255});
    auto decoded = fw::ipc::read_body(source);
    // std::get throws if the body was decoded as another alternative, so this line checks the kind
    // as well as the content.
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(decoded.value), (std::vector<std::uint8_t>{0, 255}));
}

TEST(CallBody, BodiesThatDoNotAddUpAreUnreadable) {
    struct Case {
        std::string json;
        std::vector<fw::ipc::AttachmentEntry> attachments;
        std::string reason;
    };
    // The second case needs the sizes added up: 1 and 2 each fit in a body of 2 bytes, but their
    // sum of 3 does not. In the third, 2 of 2 bytes are attached, which leaves an empty text for
    // the parser to refuse.
    const std::vector<Case> cases = {
        {"{}", {{"bytes", 3}}, fw::ipc::unreadable_body_text()},  // longer than the body
        {"{}", {{"a", 1}, {"b", 2}}, fw::ipc::unreadable_body_text()},
        {"{}", {{"a", 2}}, "[json.exception.parse_error.101]"},  // no JSON text left: the reader's text
    };
    for (const auto& c : cases) {
        fw::testing::MemoryBodySource source(fw::ipc::BodyFormat::json, bytes_of(c.json), c.attachments);
        auto decoded = fw::ipc::read_body(source);
        ASSERT_TRUE(std::holds_alternative<fw::UnreadableBody>(decoded.value)) << c.json;
        // A prefix is compared because the parser's message goes on after its id with position and
        // details.
        EXPECT_TRUE(std::get<fw::UnreadableBody>(decoded.value).reason.starts_with(c.reason))
            << std::get<fw::UnreadableBody>(decoded.value).reason;
    }
    // Attachments beside JSON that is not an object are dropped: no key can name them.
    auto data = bytes_of("[1]");
    // The body is now 4 bytes. The last one still has to be split off before parsing, or it would
    // be read as stray text after `[1]`, even though the attachment is then dropped.
    data.push_back(5);
    fw::testing::MemoryBodySource array(fw::ipc::BodyFormat::json, data, {{"bytes", 1}});
    auto decoded = fw::ipc::read_body(array);
    EXPECT_EQ(std::get<fw::Json>(decoded.value), fw::Json::parse("[1]"));
    EXPECT_TRUE(decoded.attachments.items.empty());
}

}  // namespace
