// Reading a byte-array argument from a JSON array: every item must be an integer from 0 to 255.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/ipc/args.hpp"
#include "tests/support/decoded_call.hpp"

namespace {

// The command name given here is the one the expected error texts below quote, so a change to it
// has to be made in both places.
fw::PageCall call_with(fw::BodyValue body) {
    return fw::testing::decoded_call("save_download", std::move(body));
}

TEST(ArgsBytes, ArrayOfBytesIsRead) {
    auto call = call_with(fw::Json::parse(R"({"bytes": [0, 1, 127, 255]})"));
    const fw::ipc::Args args(call);
    auto bytes = args.get_bytes("bytes");
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    // 0 and 255 are the two ends of the accepted range. The result is copied through iterators so
    // that the comparison is by content, whatever container get_bytes returns.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->end()),
              (std::vector<std::uint8_t>{0, 1, 127, 255}));
}

// An empty array is a success with no bytes in it, unlike an absent key, which the `{}` case below
// expects as an error.
TEST(ArgsBytes, EmptyArrayIsNoBytes) {
    auto call = call_with(fw::Json::parse(R"({"bytes": []})"));
    const fw::ipc::Args args(call);
    auto bytes = args.get_bytes("bytes");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->empty());
}

TEST(ArgsBytes, NonBytesAreArgumentErrorsNamingTheKey) {
    const char* const prefix = "invalid args `bytes` for command `save_download`: ";
    // 256 and -1 each lie one step outside the range. The index counts from zero: in `[1, 256]`
    // the item 1 passes and 256 is reported at index 1. The offending item is quoted as JSON, so
    // the string keeps its quotation marks.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"bytes": [1, 256]})", "invalid value at index 1: 256, expected an integer from 0 to 255"},
        {R"({"bytes": [-1]})", "invalid value at index 0: -1, expected an integer from 0 to 255"},
        {R"({"bytes": [1.5]})", "invalid value at index 0: 1.5, expected an integer from 0 to 255"},
        {R"({"bytes": ["a"]})", "invalid value at index 0: \"a\", expected an integer from 0 to 255"},
        {R"({"bytes": [null]})", "invalid value at index 0: null, expected an integer from 0 to 255"},
        {R"({"bytes": "abc"})", "invalid type: string, expected an array of bytes"},
        {R"({"bytes": {"0": 1}})", "invalid type: object, expected an array of bytes"},
        {R"({})", "command save_download missing required key bytes"},
    };
    for (const auto& [body, description] : cases) {
        auto call = call_with(fw::Json::parse(body));
        const fw::ipc::Args args(call);
        auto bytes = args.get_bytes("bytes");
        // This has to stop the test on a success, because calling error() on an expected that
        // holds a value is undefined.
        ASSERT_FALSE(bytes.has_value()) << body;
        EXPECT_EQ(bytes.error(), prefix + description) << body;
    }
}

TEST(ArgsBytes, RawBytesBodyIsTheBytesPayloadError) {
    // The body is itself bytes, yet it has no keys, so `bytes` cannot be looked up in it: the
    // result is an error and not {1, 2, 3}.
    auto call = call_with(std::vector<std::uint8_t>{1, 2, 3});
    const fw::ipc::Args args(call);
    auto bytes = args.get_bytes("bytes");
    ASSERT_FALSE(bytes.has_value());
    EXPECT_EQ(bytes.error(),
              "invalid args `bytes` for command `save_download`: command save_download expected a value for key "
              "bytes but the IPC call used a bytes payload");
}

}  // namespace
