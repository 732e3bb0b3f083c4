// Arguments whose byte values travelled beside the JSON, and arguments that could not be read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/ipc/args.hpp"
#include "tests/support/decoded_call.hpp"

namespace {

// A `save_download` call whose `bytes` (and `extra`) travelled as attachments.
fw::PageCall attached_call(const std::shared_ptr<std::vector<std::uint8_t>>& storage) {
    // Both attachments are views into this one buffer: with {0, 128, 255, 7}, `bytes` is the first
    // three values and `extra` is the 7. The storage must hold at least three bytes, since `first`
    // and `subspan` do not check.
    const std::span<const std::uint8_t> all(*storage);
    return fw::testing::decoded_call(
        "save_download", fw::Json{{"filename", "a.bin"}},
        {.storage = storage,
         .items = {{.key = "bytes", .bytes = all.first(3)}, {.key = "extra", .bytes = all.subspan(3)}}});
}

// Comparing addresses is what proves that no copy was made; equal values alone would not. `extra`
// must begin three bytes into the same storage.
TEST(ArgsAttachments, BytesAreHandedOverWithoutACopy) {
    auto storage = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0, 128, 255, 7});
    const auto call = attached_call(storage);
    const fw::ipc::Args args(call);
    auto bytes = args.get_bytes("bytes");
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ(bytes->data(), storage->data());
    EXPECT_EQ(bytes->size(), 3U);
    auto extra = args.get_bytes("extra");
    ASSERT_TRUE(extra.has_value());
    EXPECT_EQ(extra->data(), storage->data() + 3);
    EXPECT_EQ(args.get<std::string>("filename").value(), "a.bin");
}

// A command that reads JSON gets the same values as if they had been sent in the body. Asking for
// a string still fails, with an error naming the argument and the command.
TEST(ArgsAttachments, ReadAsJsonTheyAreThePlainArrayOfIntegers) {
    auto storage = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0, 128, 255, 7});
    const auto call = attached_call(storage);
    const fw::ipc::Args args(call);
    EXPECT_EQ(args.get<std::vector<std::uint8_t>>("bytes").value(), (std::vector<std::uint8_t>{0, 128, 255}));
    EXPECT_EQ(args.get<fw::Json>("bytes").value(), fw::Json::parse("[0, 128, 255]"));
    EXPECT_EQ(args.get_optional<fw::Json>("extra").value(), fw::Json::parse("[7]"));
    auto as_text = args.get<std::string>("bytes");
    ASSERT_FALSE(as_text.has_value());
    EXPECT_TRUE(as_text.error().starts_with("invalid args `bytes` for command `save_download`: "))
        << as_text.error();
}

// The reason given for the unreadable body is repeated for whichever key is asked for, and
// get_optional reports it too instead of returning an empty value. The message names the command
// "notify", without its plugin prefix.
TEST(ArgsAttachments, UnreadableArgumentsGiveTheArgumentErrorForEveryKey) {
    const auto call = fw::testing::decoded_call(
        "plugin:notification|notify", fw::UnreadableBody{"the arguments are nested deeper than 256 levels"});
    const fw::ipc::Args args(call);
    const std::string expected =
        "invalid args `options` for command `notify`: the arguments are nested deeper than 256 levels";
    EXPECT_EQ(args.get<fw::Json>("options").error(), expected);
    EXPECT_EQ(args.get_optional<fw::Json>("options").error(), expected);
    EXPECT_EQ(args.get_bytes("bytes").error(),
              "invalid args `bytes` for command `notify`: the arguments are nested deeper than 256 levels");
}

}  // namespace
