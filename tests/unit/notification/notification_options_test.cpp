// The options of "notify": every notification-data key with a value of its type and one of another, the
// argument errors with their exact texts, the icon forms the desktop is given, and the title's default.
#include "framework/core/plugins/notification_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/ipc/args.hpp"
#include "tests/support/decoded_call.hpp"

namespace fw::plugins {
namespace {

// Wraps the body in a decoded notify call, so the reader meets the arguments as ipc::Args, as a
// command does. The body is the whole argument object, or raw bytes, and not the options
// themselves.
std::expected<NotificationOptions, std::string> read(BodyValue body) {
    const auto call = testing::decoded_call("plugin:notification|notify", std::move(body));
    return read_notification_options(ipc::Args(call));
}

// Adds the prefix shared by the errors about options, so the table of keys lists just the part
// that differs.
std::string options_error(std::string_view description) {
    return "invalid args `options` for command `notify`: " + std::string(description);
}

// One key with a value that must be accepted and one that must be refused. A key may have several
// rows when it has several ways to be wrong.
struct KeyCase {
    const char* key;
    Json right;
    Json wrong;
    std::string wrong_text;  // the description after "invalid args `options` for command `notify`: "
};

// Each row puts its key alone into options, so an error can come from no other key.
TEST(NotificationOptions, EveryKeyIsReadWithItsOwnType) {
    // These texts come from the JSON library's own type errors and reach the page unchanged, so a
    // library that words them differently fails here.
    const std::string number_not_string =
        "[json.exception.type_error.302] type must be string, but is number";
    const std::string not_boolean = "[json.exception.type_error.302] type must be boolean, but is string";
    // The id rows separate two errors: a string or boolean has the wrong type, while 2147483648
    // and 1.5 are numbers that do not fit a 32-bit integer. The smallest value, -2147483648, is
    // still accepted. For attachments the error gives the index of the bad element, counted from
    // 0, except where the element is not an object at all.
    const std::vector<KeyCase> cases = {
        {"id", 7, "7", "invalid type: string, expected a 32-bit integer"},
        {"id", -2147483648LL, 2147483648LL,
         "invalid value: 2147483648, expected an integer from -2147483648 to 2147483647"},
        {"id", 0, 1.5, "invalid value: 1.5, expected an integer from -2147483648 to 2147483647"},
        {"id", 1, true, "invalid type: boolean, expected a 32-bit integer"},
        {"channelId", "general", 1, number_not_string},
        {"title", "Hi", 1, number_not_string},
        {"body", "Text", 1, number_not_string},
        {"schedule", Json{{"at", Json{{"date", "2026-01-01T00:00:00Z"}}}}, "tomorrow",
         "[json.exception.type_error.302] type must be object, but is string"},
        {"largeBody", "More", 1, number_not_string},
        {"summary", "Sum", 1, number_not_string},
        {"actionTypeId", "reply", 1, number_not_string},
        {"group", "g", 1, number_not_string},
        {"groupSummary", true, "yes", not_boolean},
        {"sound", "message-new-instant", 1, number_not_string},
        {"inboxLines", Json::array({"a", "b"}), Json::array({"a", 2}), number_not_string},
        {"inboxLines", Json::array(), "a",
         "[json.exception.type_error.302] type must be array, but is string"},
        {"icon", "mail-unread", 1, number_not_string},
        {"largeIcon", "/tmp/a.png", 1, number_not_string},
        {"iconColor", "#ff0000", 1, number_not_string},
        {"attachments", Json::array({Json{{"id", "a"}, {"url", "file:///tmp/a.png"}}}), Json::object(),
         "[json.exception.type_error.302] type must be array, but is object"},
        {"attachments", Json::array(), Json::array({Json{{"url", "file:///tmp/a.png"}}}),
         "attachment 0: missing field `id`"},
        {"attachments", Json::array(), Json::array({Json{{"id", "a"}, {"url", "not a url"}}}),
         "attachment 0: invalid URL \"not a url\""},
        {"attachments", Json::array(), Json::array({"a"}),
         "[json.exception.type_error.302] type must be object, but is string"},
        {"extra", Json{{"anything", Json::array({1, "two"})}}, Json::array(),
         "[json.exception.type_error.302] type must be object, but is array"},
        {"ongoing", false, "no", not_boolean},
        {"autoCancel", true, 0, "[json.exception.type_error.302] type must be boolean, but is number"},
        {"silent", true, "yes", not_boolean},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(read(Json{{"options", Json{{c.key, c.right}}}})) << c.key << " = " << c.right;
        // An explicit null is accepted for every key in the table, whatever its type.
        EXPECT_TRUE(read(Json{{"options", Json{{c.key, nullptr}}}})) << c.key << " = null";
        // Comparing with std::unexpected also fails when the read succeeds, so a wrong value that
        // slips through is caught as well as a wrong text.
        EXPECT_EQ(read(Json{{"options", Json{{c.key, c.wrong}}}}),
                  std::unexpected(options_error(c.wrong_text)))
            << c.key << " = " << c.wrong;
    }
}

TEST(NotificationOptions, OnlyTitleBodyIconAndSoundAreKeptAndUnknownKeysAreIgnored) {
    // Three kinds of key are mixed here: the four that are kept, silent and extra, which are read
    // but not kept, and tag and requireInteraction, which the reader does not know and so does not
    // type-check.
    const Json options = {{"title", "Hi"},   {"body", "Text"},           {"icon", "mail-unread"},
                          {"sound", "bell"}, {"silent", true},           {"extra", Json{{"k", 1}}},
                          {"tag", 5},        {"requireInteraction", "x"}};
    EXPECT_EQ(read(Json{{"options", options}}),
              (NotificationOptions{.title = "Hi", .body = "Text", .icon = "mail-unread", .sound = "bell"}));
    // No key is required: an empty object gives the same value as default construction.
    EXPECT_EQ(read(Json{{"options", Json::object()}}), NotificationOptions{});
}

TEST(NotificationOptions, ArgumentErrorsCarryTheirExactTexts) {
    // The bodies go from the outside in: no options key, a misspelt one, a payload that is not
    // JSON, options that is not an object, and finally bad keys inside it. Null is accepted for a
    // key inside options but not for options itself. In the last row silent is written first, yet
    // the error speaks of a string, which is the type of title.
    const std::vector<std::pair<BodyValue, std::string>> cases = {
        {Json::object(),
         "invalid args `options` for command `notify`: command notify missing required key options"},
        {Json{{"option", Json::object()}},
         "invalid args `options` for command `notify`: command notify missing required key options"},
        {std::vector<std::uint8_t>{1, 2, 3},
         "invalid args `options` for command `notify`: command notify expected a value for key options but "
         "the "
         "IPC call used a bytes payload"},
        {Json{{"options", "Hi"}},
         "invalid args `options` for command `notify`: [json.exception.type_error.302] type must be object, "
         "but "
         "is string"},
        {Json{{"options", nullptr}},
         "invalid args `options` for command `notify`: [json.exception.type_error.302] type must be object, "
         "but "
         "is null"},
        // The first ill-typed key in the form's order is the one reported.
        {Json{{"options", Json{{"silent", "x"}, {"title", 1}}}},
         "invalid args `options` for command `notify`: [json.exception.type_error.302] type must be string, "
         "but "
         "is number"},
    };
    for (const auto& [body, text] : cases) {
        EXPECT_EQ(read(body), std::unexpected(text)) << text;
    }
}

// A text that fits none of the three forms gives no icon, and no error either.
TEST(NotificationOptions, IconsAreThemeNamesAbsolutePathsOrFileUrls) {
    using Kind = NotificationIcon::Kind;
    // A file URL is percent-decoded, so a%20b.png becomes "a b.png", while a plain path is taken
    // as it stands. The host may be empty or localhost; another host would name a file on a
    // different machine. %00 is refused because it decodes to a zero byte, which would end the
    // path early in a C string. The two last rows show that overlong names and paths are refused,
    // without fixing the exact limits.
    const std::vector<std::pair<std::string, std::optional<NotificationIcon>>> cases = {
        {"mail-unread", NotificationIcon{Kind::themed_name, "mail-unread"}},
        {"app.brivant.desktop", NotificationIcon{Kind::themed_name, "app.brivant.desktop"}},
        {"/usr/share/icons/a b.png", NotificationIcon{Kind::file, "/usr/share/icons/a b.png"}},
        {"file:///tmp/a%20b.png", NotificationIcon{Kind::file, "/tmp/a b.png"}},
        {"file://localhost/tmp/x.png", NotificationIcon{Kind::file, "/tmp/x.png"}},
        {"https://brivant.app/icon.png", std::nullopt},
        {"data:image/png;base64,AAAA", std::nullopt},
        {"file://other-host/tmp/x.png", std::nullopt},
        {"file:///tmp/a%00b.png", std::nullopt},
        {"icons/relative.png", std::nullopt},
        {"../up.png", std::nullopt},
        {".hidden", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {std::string(300, 'a'), std::nullopt},
        {"/" + std::string(5000, 'a'), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // Shortens the failure message, since the longest text has 5001 characters.
        EXPECT_EQ(notification_icon(text), expected) << text.substr(0, 60);
    }
}

TEST(NotificationOptions, TheDesktopGetsTheProductNameAsTitleWhenThePageGivesNone) {
    // The second argument stands in for the missing title. The other absent fields stay empty and
    // get no default.
    const auto untitled = desktop_notification(NotificationOptions{.body = "Text"}, "Brivant");
    EXPECT_EQ(untitled.title, "Brivant");
    EXPECT_EQ(untitled.body, "Text");
    EXPECT_FALSE(untitled.icon);
    EXPECT_FALSE(untitled.sound);

    // A title from the page wins over the product name, and a missing body stays missing. The icon
    // text goes through the same forms as notification_icon, so the URL arrives as a path.
    const auto full = desktop_notification(
        NotificationOptions{
            .title = "Hi", .body = std::nullopt, .icon = "file:///tmp/i.png", .sound = "bell"},
        "Brivant");
    EXPECT_EQ(full.title, "Hi");
    EXPECT_FALSE(full.body);
    EXPECT_EQ(full.icon, (NotificationIcon{NotificationIcon::Kind::file, "/tmp/i.png"}));
    EXPECT_EQ(full.sound, "bell");

    // An icon of another form is left out; the notification still goes.
    EXPECT_FALSE(desktop_notification(NotificationOptions{.icon = "https://x/i.png"}, "Brivant").icon);
}

TEST(NotificationOptions, HugeTextsAreCutAtACharacterBoundary) {
    std::string title;
    // Ends at exactly 5000 bytes, as each turn adds two.
    while (title.size() < 5000) {
        title += "ž";  // two bytes each
    }
    const auto cut = desktop_notification(
        NotificationOptions{
            .title = title + "x", .body = std::string(1 << 20, 'b'), .sound = std::string(1000, 's')},
        "Brivant");
    // The limit counts bytes, not characters: 1024 bytes hold 512 whole characters here, so the
    // cut falls on a boundary by itself.
    EXPECT_EQ(cut.title.size(), 1024U);
    EXPECT_EQ(cut.title.substr(0, 4), "žž");
    // The body has its own, larger limit: 1,048,576 bytes come down to 16,384.
    EXPECT_EQ(cut.body->size(), 16U * 1024U);
    EXPECT_FALSE(cut.sound) << "a sound name no theme could have is dropped";

    // The one-byte "a" shifts each boundary to an odd offset. After 511 two-byte characters the
    // text has 1 + 1022 = 1023 bytes, and the next character would end at 1025, past the limit, so
    // the cut steps back.
    const auto odd = desktop_notification(NotificationOptions{.title = "a" + title}, "Brivant");
    EXPECT_EQ(odd.title.size(), 1023U) << "never half a character";
}

}  // namespace
}  // namespace fw::plugins
