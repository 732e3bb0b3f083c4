// Routing order and texts, and exactly one answer per call whatever the handler does.

#include "framework/core/ipc/router.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "framework/core/ipc/args.hpp"
#include "framework/core/ipc/command_name.hpp"

namespace {

using fw::Answer;
using fw::Json;
using fw::PageKind;
using namespace fw::acl;

constexpr std::string_view main_window[] = {"main"};
constexpr UrlPattern product_pattern{"https:", "brivant.app", "", "", "", "", "https://brivant.app"};
// Entries point at the pattern and window list, so these need static storage to be usable in a
// constant expression. Both entries name the window `main`, which is why a local page in the
// window `other` is refused.
constexpr AllowedEntry local_and_product_entries[] = {
    {EntryOrigin::local, nullptr, main_window, {}},
    {EntryOrigin::remote, &product_pattern, main_window, {}},
};
// `missing_app_command`, `plugin:ghost|x` and `plugin:notes|missing` are granted although nothing
// handles them. Without the grant the permission check would answer first, and the not-found texts
// could not be reached.
constexpr AllowedCommand test_commands[] = {
    {"missing_app_command", local_and_product_entries}, {"plugin:ghost|x", local_and_product_entries},
    {"plugin:notes", local_and_product_entries},        {"plugin:notes|drops", local_and_product_entries},
    {"plugin:notes|later", local_and_product_entries},  {"plugin:notes|missing", local_and_product_entries},
    {"plugin:notes|read", local_and_product_entries},   {"plugin:notes|throws", local_and_product_entries},
    {"plugin:notes|twice", local_and_product_entries},  {"save_download", local_and_product_entries},
};
// A new command has to go in at its place in character order, or the build stops here. A name that
// is the start of another comes first: `plugin:notes` stands before `plugin:notes|drops`.
static_assert(std::ranges::is_sorted(test_commands, {}, &AllowedCommand::name));

fw::CallerInfo local_page() {
    return {.window_label = "main",
            .webview_label = "main",
            .frame_url = "brivant-asset://localhost/",
            .is_main_frame = true,
            .page_kind = PageKind::local};
}
// Window, webview and main-frame flag are the same as for the local page, so in the cases built
// with this the URL decides whether a listed command is granted.
fw::CallerInfo remote_page(std::string url) {
    return {.window_label = "main",
            .webview_label = "main",
            .frame_url = std::move(url),
            .is_main_frame = true,
            .page_kind = PageKind::remote};
}

// The plugin "notes" and the shell's handler, recording every call that reaches them.
struct Handlers {
    std::vector<std::string> reached;
    // Responders parked here keep their calls open. Clearing the list destroys them, which rejects
    // those still unanswered.
    std::vector<fw::Responder> later;

    // Returning true means the handler has dealt with the call, even if no answer has been given
    // yet. Returning false leaves the responder in place for the router, which then answers that
    // the command was not found. The name is recorded before the command is looked at, so declined
    // calls count as reached too.
    bool notes(fw::Invoke& call) {
        reached.push_back(call.address.name());
        const auto command = call.address.command();
        const fw::ipc::Args args(call);
        if (command == "read") {
            // Arguments are read one at a time and the first failure ends the call, so a call with
            // several bad arguments is rejected for the first one read.
            auto title = args.get<std::string>("title");
            if (!title) {
                call.responder.reject(title.error());
                return true;
            }
            auto limit = args.get_optional<int>("limit");
            if (!limit) {
                call.responder.reject(limit.error());
                return true;
            }
            // An absent `limit` is not an error and shows up as -1: `{"title": "t"}` gives
            // `{"title": "t", "limit": -1}`.
            call.responder.resolve(Json{{"title", *title}, {"limit", limit->value_or(-1)}});
            return true;
        }
        if (command == "later") {
            // Moving the responder out lets the handler return with the call still open. The
            // router must not take the return value true for an answer.
            later.push_back(std::move(call.responder));
            return true;
        }
        if (command == "drops") {
            // The local takes over the responder and is destroyed on return, unanswered. That
            // destruction is what has to reject the call.
            [[maybe_unused]] fw::Responder taken = std::move(call.responder);
            return true;
        }
        if (command == "throws") {
            // The exception leaves the responder unanswered inside the call, so the router has to
            // keep it from escaping and the page still has to get one error.
            throw std::runtime_error("handler failure");
        }
        if (command == "twice") {
            call.responder.resolve("first");
            // The call was used up by the first resolve, so this one must have no effect.
            call.responder.resolve("second");
            return true;
        }
        return false;
    }

    bool app(fw::Invoke& call) {
        reached.push_back(call.address.name());
        // Compares the whole name, since commands of the shell have no plugin prefix.
        if (call.address.name() != "save_download") {
            return false;
        }
        const fw::ipc::Args args(call);
        // `filename` is read before `bytes`, and a route case depends on it: with `{"filename": 1,
        // "bytes": "no"}` both are wrong, but the error names `filename`.
        auto filename = args.get<std::string>("filename");
        if (!filename) {
            call.responder.reject(filename.error());
            return true;
        }
        auto bytes = args.get<std::vector<std::uint8_t>>("bytes");
        if (!bytes) {
            call.responder.reject(bytes.error());
            return true;
        }
        // The reply shows that both arguments arrived: `a.txt` with three bytes gives `a.txt:3`.
        call.responder.resolve(fmt::format("{}:{}", *filename, bytes->size()));
        return true;
    }
};

class RouterTest : public testing::Test {
  protected:
    // The handlers capture the fixture by pointer, so the returned router must not outlive the
    // test object. Registration has to be finished before the registry is moved into the router.
    fw::ipc::Router make_router(bool with_app_handler = true) {
        fw::ipc::CommandRegistry registry;
        EXPECT_TRUE(registry.add_plugin("notes", [this](fw::Invoke& call) { return handlers.notes(call); }));
        // A second plugin of the same name is refused and the first stays in force. If this
        // handler replaced it, it would return true without answering, and the `notes` cases would
        // fail.
        EXPECT_FALSE(registry.add_plugin("notes", [](fw::Invoke&) { return true; }));
        if (with_app_handler) {
            registry.set_app_handler([this](fw::Invoke& call) { return handlers.app(call); });
        }
        return fw::ipc::Router(Authority(AllowedTable{test_commands}), std::move(registry));
    }

    // Routes one call and returns every answer it produced.
    std::vector<Answer> call(const fw::ipc::Router& router, std::string name, fw::InvokeBody body,
                             fw::CallerInfo caller) {
        // The list is shared with the responder because an answer may arrive after this function
        // has returned.
        auto answers = std::make_shared<std::vector<Answer>>();
        router.receive(fw::Invoke{
            .address = fw::ipc::CommandAddress(std::move(name)),
            .body = std::move(body),
            .caller = std::move(caller),
            .responder = fw::Responder([answers](Answer answer) { answers->push_back(std::move(answer)); }),
        });
        // Keeps the list within reach of the test for late answers. The return value is a copy, a
        // snapshot of what had arrived when receive returned.
        sinks.push_back(answers);
        return *answers;
    }

    Handlers handlers;
    std::vector<std::shared_ptr<std::vector<Answer>>> sinks;
};

struct RouteCase {
    std::string name;
    fw::InvokeBody body;
    fw::CallerInfo caller;
    Answer answer;
    // Tells apart two kinds of not found: for `plugin:ghost|x` no handler runs, while for
    // `plugin:notes|missing` the handler runs and declines.
    bool reaches_handler;
};

// The error side of an Answer is JSON too, so the text is wrapped as a JSON string before it is
// compared.
Answer error(std::string text) {
    return std::unexpected(Json(std::move(text)));
}

std::vector<RouteCase> route_cases() {
    const auto product = remote_page("https://brivant.app/app?x=1#y");
    // Some expectations are easy to misread. `plugin:notes` has an empty command part, which
    // leaves two spaces in `Command  not found`. An array body has no keys, so it counts as a
    // missing key, whereas a null title is present and has the wrong type. The opaque frame is
    // refused although its URL fits the pattern, so the URL alone does not grant a call.
    return {
        // 1. Permission check: full name as sent, for any name, before anything else.
        {"plugin:dialog|open", Json::object(), product,
         error("Command plugin:dialog|open not allowed by ACL"), false},
        {"no_such_command", Json::object(), product, error("Command no_such_command not allowed by ACL"),
         false},
        {"Save_download", Json::object(), local_page(), error("Command Save_download not allowed by ACL"),
         false},
        {"plugin:notes|read", Json{{"title", "t"}}, remote_page("https://other.localhost/"),
         error("Command plugin:notes|read not allowed by ACL"), false},
        {"plugin:notes|read", Json{{"title", "t"}}, remote_page("http://brivant.app/"),
         error("Command plugin:notes|read not allowed by ACL"), false},
        {"plugin:notes|read", Json{{"title", "t"}}, remote_page("::not a url::"),
         error("Command plugin:notes|read not allowed by ACL"), false},
        {"plugin:notes|read", Json{{"title", "t"}},
         fw::CallerInfo{.window_label = "main",
                        .webview_label = "main",
                        .frame_url = "https://brivant.app/",
                        .is_main_frame = false,
                        .page_kind = PageKind::opaque},
         error("Command plugin:notes|read not allowed by ACL"), false},
        {"plugin:notes|read", Json{{"title", "t"}},
         fw::CallerInfo{.window_label = "other",
                        .webview_label = "main",
                        .frame_url = "",
                        .is_main_frame = true,
                        .page_kind = PageKind::local},
         error("Command plugin:notes|read not allowed by ACL"), false},
        // 2. Plugin commands: unknown plugin, unknown command (its name alone), a name without '|'.
        {"plugin:ghost|x", Json::object(), product, error("plugin ghost not found"), false},
        {"plugin:notes|missing", Json::object(), product, error("Command missing not found"), true},
        {"plugin:notes", Json::object(), product, error("Command  not found"), true},
        // The channel fetch is not judged; with no channel plugin it is not found.
        {"plugin:__CHANNEL__|fetch", Json::object(), remote_page("https://other.localhost/"),
         error("plugin __CHANNEL__ not found"), false},
        // 3. The shell's own commands.
        {"missing_app_command", Json::object(), product, error("Command missing_app_command not found"),
         true},
        {"save_download", Json{{"filename", "a.txt"}, {"bytes", {1, 2, 3}}}, product, Answer(Json("a.txt:3")),
         true},
        // 4. Arguments: missing key, wrong type (the JSON reader's text), bytes payload, first key read
        // first.
        {"plugin:notes|read", Json::object(), product,
         error("invalid args `title` for command `read`: command read missing required key title"), true},
        {"plugin:notes|read", Json::array({1}), product,
         error("invalid args `title` for command `read`: command read missing required key title"), true},
        {"plugin:notes|read", Json{{"title", 5}}, product,
         error("invalid args `title` for command `read`: [json.exception.type_error.302] type must be "
               "string, but "
               "is number"),
         true},
        {"plugin:notes|read", Json{{"title", nullptr}}, product,
         error("invalid args `title` for command `read`: [json.exception.type_error.302] type must be "
               "string, but "
               "is null"),
         true},
        {"plugin:notes|read", Json{{"title", "t"}, {"limit", "ten"}}, product,
         error("invalid args `limit` for command `read`: [json.exception.type_error.302] type must be "
               "number, but "
               "is string"),
         true},
        {"plugin:notes|read", std::vector<std::uint8_t>{1, 2}, product,
         error("invalid args `title` for command `read`: command read expected a value for key title but the "
               "IPC "
               "call used a bytes payload"),
         true},
        {"save_download", std::vector<std::uint8_t>{}, product,
         error("invalid args `filename` for command `save_download`: command save_download expected a value "
               "for key "
               "filename but the IPC call used a bytes payload"),
         true},
        {"save_download", Json{{"filename", 1}, {"bytes", "no"}}, product,
         error("invalid args `filename` for command `save_download`: [json.exception.type_error.302] type "
               "must be "
               "string, but is number"),
         true},
        // 5. Unknown keys are ignored; the command's own answer goes back.
        {"plugin:notes|read", Json{{"title", "t"}, {"limit", 3}, {"unknown", true}}, local_page(),
         Answer(Json{{"title", "t"}, {"limit", 3}}), true},
    };
}

TEST_F(RouterTest, AnswersEachCaseOnceWithItsText) {
    const auto router = make_router();
    // The loop keeps the temporary vector alive and takes its elements by non-const reference, so
    // that each body can be moved into its call.
    for (RouteCase& c : route_cases()) {
        SCOPED_TRACE(c.name + " from " + c.caller.frame_url);
        // The handlers live as long as the test, so without this a name from an earlier case would
        // make the reached check below pass or fail wrongly.
        handlers.reached.clear();
        const auto answers = call(router, c.name, std::move(c.body), c.caller);
        ASSERT_EQ(answers.size(), 1U);
        EXPECT_EQ(answers[0], c.answer);
        EXPECT_EQ(!handlers.reached.empty(), c.reaches_handler);
    }
}

TEST_F(RouterTest, WithoutAnAppHandlerShellCommandsAreNotFound) {
    const auto router = make_router(/*with_app_handler=*/false);
    // The name is in the allowed table, so the call passes the permission check and gets the
    // not-found text, the same as when a handler declines.
    const auto answers = call(router, "save_download", Json::object(), local_page());
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0], error("Command save_download not found"));
}

TEST_F(RouterTest, HandlersThatMisbehaveStillGiveExactlyOneAnswer) {
    const auto router = make_router();
    for (std::string_view name : {"plugin:notes|drops", "plugin:notes|throws"}) {
        const auto answers = call(router, std::string(name), Json::object(), local_page());
        ASSERT_EQ(answers.size(), 1U) << name;
        // Only the fact that it is an error is checked here; the wording of these two rejections
        // is left open.
        EXPECT_FALSE(answers[0].has_value()) << name;
    }
    const auto twice = call(router, "plugin:notes|twice", Json::object(), local_page());
    ASSERT_EQ(twice.size(), 1U);
    EXPECT_EQ(twice[0], Answer(Json("first")));
}

TEST_F(RouterTest, AHandlerMayAnswerLater) {
    const auto router = make_router();
    // An empty result means that receive returned while the call was still open.
    EXPECT_TRUE(call(router, "plugin:notes|later", Json::object(), local_page()).empty());
    EXPECT_TRUE(call(router, "plugin:notes|later", Json::object(), local_page()).empty());
    ASSERT_EQ(handlers.later.size(), 2U);
    // Index 1 is the second call in both `later` and `sinks`, as both lists grow in call order.
    handlers.later[1].resolve("second first");  // out of order
    // Destroys both responders. The one at index 1 has already answered and must add nothing; the
    // one at index 0 is still open and rejects.
    handlers.later.clear();                     // the other one is dropped: it rejects
    ASSERT_EQ(sinks.size(), 2U);
    ASSERT_EQ(sinks[1]->size(), 1U);
    EXPECT_EQ(sinks[1]->at(0), Answer(Json("second first")));
    ASSERT_EQ(sinks[0]->size(), 1U);
    EXPECT_FALSE(sinks[0]->at(0).has_value());
}

// A body that counts how often it is taken in, and whose reading is recorded in `log`.
class CountingBody final : public fw::ipc::BodySource {
  public:
    // The counter belongs to the test and is held by reference, because the body itself is handed
    // over to the router and cannot be asked afterwards. It must outlive the body.
    CountingBody(std::string json, int& reads) : json_(std::move(json)), reads_(reads) {}
    // Gives the length before receive is called; that call moves the text away.
    [[nodiscard]] std::size_t size() const noexcept override { return json_.size(); }
    // Moves the text into shared storage and returns a span over it. The same storage travels in
    // the result, since without that owner the span would dangle as soon as this function returns.
    // It is meant to be called once: a second call would find a moved-from string, and the counter
    // would show it.
    [[nodiscard]] std::expected<fw::ipc::ReceivedBody, std::string> receive() override {
        ++reads_;
        auto storage = std::make_shared<std::string>(std::move(json_));
        return fw::ipc::ReceivedBody{.format = fw::ipc::BodyFormat::json,
                                     .data = std::span<std::uint8_t>(
                                         reinterpret_cast<std::uint8_t*>(storage->data()), storage->size()),
                                     .attachments = {},
                                     .storage = storage};
    }

  private:
    std::string json_;
    int& reads_;
};

TEST_F(RouterTest, ReceivedCallsAreJudgedBeforeTheirBodyIsRead) {
    const auto router = make_router();
    // Reads during the receive call itself, which is why the loop below can check the answer and
    // the count straight away without waiting.
    const fw::ipc::ImmediateBodyReader reader;
    struct Case {
        std::string name;
        std::string body;
        fw::CallerInfo caller;
        Answer answer;
        int reads;
    };
    // 300 levels exceed the limit of 256. The same body is sent twice: from a refused call it
    // gives the permission text with no read, from a granted one the nesting error after one read.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // The zero character is added to a std::string, which keeps it. The name is compared whole, so
    // a granted name followed by it and more text is refused. Column 11 in the parser's text is
    // the position just past the 10 characters of `{"title": `. In the last case the body is
    // unreadable as well, but the handler declines before it reads an argument, so the answer is
    // not found.
    const std::vector<Case> cases = {
        // Refused: the body, JSON or not, is never read, and the refusal carries the whole name.
        {"plugin:dialog|open", deep, remote_page("https://brivant.app/"),
         error("Command plugin:dialog|open not allowed by ACL"), 0},
        {"plugin:notes|read", "not json", remote_page("https://other.localhost/"),
         error("Command plugin:notes|read not allowed by ACL"), 0},
        {std::string("plugin:notes|read") + '\0' + "plugin:dialog|open", "{}",
         remote_page("https://brivant.app/"),
         error(std::string("Command plugin:notes|read") + '\0' + "plugin:dialog|open not allowed by ACL"), 0},
        // Granted: read once; what cannot be read is the command's argument error.
        {"plugin:notes|read", R"({"title": "a\ud800"})", remote_page("https://brivant.app/"),
         Answer(Json{{"title", "a\xEF\xBF\xBD"}, {"limit", -1}}), 1},
        {"plugin:notes|read", deep, remote_page("https://brivant.app/"),
         error("invalid args `title` for command `read`: the arguments are nested deeper than 256 levels"),
         1},
        {"plugin:notes|read", "{\"title\": ", local_page(),
         error(
             "invalid args `title` for command `read`: [json.exception.parse_error.101] parse error at line "
             "1, "
             "column 11: syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
             "literal"),
         1},
        {"plugin:notes|missing", "nope", local_page(), error("Command missing not found"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        auto answers = std::make_shared<std::vector<Answer>>();
        // Takes an IncomingCall, whose body is still unread, together with the reader; the
        // fixture's call helper passes an Invoke with its body already decoded.
        router.receive(fw::ipc::IncomingCall{.address = fw::ipc::CommandAddress(c.name),
                                             .caller = c.caller,
                                             .body = std::make_unique<CountingBody>(c.body, reads),
                                             .responder = fw::Responder([answers](Answer answer) {
                                                 answers->push_back(std::move(answer));
                                             })},
                       reader);
        ASSERT_EQ(answers->size(), 1U);
        EXPECT_EQ(answers->front(), c.answer);
        // The answer text alone would not show a body that was read and then ignored, so the count
        // is compared too.
        EXPECT_EQ(reads, c.reads);
    }
}

}  // namespace
