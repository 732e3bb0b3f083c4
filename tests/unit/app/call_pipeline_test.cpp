// The call pipeline: judging before reading, lookup order and texts, commands run where they are declared,
// calls run in the order they arrived, and exactly one answer per call whatever the handler does.

#include "framework/core/app/call_pipeline.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/core/app/builder.hpp"
#include "framework/core/ipc/command_name.hpp"
#include "tests/support/answers.hpp"
#include "tests/support/fake_platform.hpp"
#include "tests/support/memory_body_source.hpp"
#include "tests/support/queue_dispatcher.hpp"
#include "tests/support/test_app.hpp"

namespace {

using fw::Answer;
using fw::Json;
using fw::PageKind;
using namespace fw::acl;

// The window label that both entries below require. A caller whose window_label is "other" is
// refused even when it is a local page and its webview_label is "main".
constexpr std::string_view main_window[] = {"main"};
// Scheme and host both count. The product page with a path, a query and a fragment matches, while
// the same host over plain http is refused.
constexpr UrlPattern product_pattern{"https:", "brivant.app", "", "", "", "", "https://brivant.app"};
// A local page needs no pattern, so its URL plays no part in the grant; a remote page must match
// product_pattern as well. An opaque page fits neither entry, even when its frame_url is the
// product's own address.
constexpr AllowedEntry local_and_product_entries[] = {
    {EntryOrigin::local, nullptr, main_window, {}},
    {EntryOrigin::remote, &product_pattern, main_window, {}},
};
// Some granted names have no command behind them: missing_app_command, plugin:ghost|x,
// plugin:notes and plugin:notes|missing. They have to be granted, because the permission check
// comes first and would otherwise hide the lookup errors the tests expect.
constexpr AllowedCommand test_commands[] = {
    {"missing_app_command", local_and_product_entries},
    {"plugin:ghost|x", local_and_product_entries},
    {"plugin:notes", local_and_product_entries},
    {"plugin:notes|drops", local_and_product_entries},
    {"plugin:notes|later", local_and_product_entries},
    {"plugin:notes|missing", local_and_product_entries},
    {"plugin:notes|on_worker", local_and_product_entries},
    {"plugin:notes|read", local_and_product_entries},
    {"plugin:notes|throws", local_and_product_entries},
    {"plugin:notes|twice", local_and_product_entries},
    {"save_download", local_and_product_entries},
};
// A row added out of name order stops the build here. The comparison goes character by character
// and a prefix sorts first, so "plugin:notes" stands before "plugin:notes|drops".
static_assert(std::ranges::is_sorted(test_commands, {}, &AllowedCommand::name));

// Both labels are "main", which satisfies main_window, so a call from here is refused just when
// its name is not in test_commands.
fw::CallerInfo local_page() {
    return {.window_label = "main",
            .webview_label = "main",
            .frame_url = "brivant-asset://localhost/",
            .is_main_frame = true,
            .page_kind = PageKind::local};
}
// The labels are the same as those of local_page(), so the URL alone decides whether a remote call
// to a granted name passes.
fw::CallerInfo remote_page(std::string url) {
    return {.window_label = "main",
            .webview_label = "main",
            .frame_url = std::move(url),
            .is_main_frame = true,
            .page_kind = PageKind::remote};
}

// What reached the commands of the plugin "notes" and the shell, and the answers they keep for later.
struct Reached {
    // Guards names and threads, since on_worker records from a worker thread. The list of later
    // answers is used without it: the command that fills it is declared for the main thread, the
    // thread the tests run on.
    std::mutex mutex;
    std::vector<std::string> names;
    // Lines up with names by index until reached_names() takes the names away; that call leaves
    // this list as it is, so compare the two only before it.
    std::vector<std::thread::id> threads;
    // Holding an entry keeps its call open. Destroying an entry that was not used answers the call
    // with an error.
    std::vector<fw::LaterAnswer> later;

    // Both lists grow under one lock, so two commands recording at the same time cannot mix up
    // their name and thread.
    void record(std::string name) {
        const std::scoped_lock lock(mutex);
        names.push_back(std::move(name));
        threads.push_back(std::this_thread::get_id());
    }
};

// Finds the object that build() hands to manage(), so it works only once build() has finished.
void reach(const fw::AppHandle& app, std::string name) {
    app.state<Reached>().record(std::move(name));
}

// Records itself before looking at the arguments, so a call that fails on its arguments still
// counts as having reached the handler. Title is read before limit, which fixes the error a caller
// sees when both are wrong.
fw::CommandAnswer read(const fw::AppHandle& app, fw::CommandCall& call) {
    reach(app, "read");
    auto title = call.args().get<std::string>("title");
    if (!title) {
        return std::unexpected(title.error());
    }
    // The result has two layers. The outer one fails when the value has the wrong type, such as
    // "ten"; the inner one is empty when the key is absent, and the answer then carries -1.
    auto limit = call.args().get_optional<int>("limit");
    if (!limit) {
        return std::unexpected(limit.error());
    }
    return Json{{"title", *title}, {"limit", limit->value_or(-1)}};
}

// Names stand here without the "plugin:notes|" prefix, and the argument errors quote this short
// form: "for command `read`". The on_worker entry is the one declared serial, the others run on
// the main thread.
constexpr fw::Command notes_commands[] = {
    {"read", fw::RunsOn::main, read},
    {"later", fw::RunsOn::main,
     [](const fw::AppHandle& app, fw::CommandCall& call) -> fw::CommandAnswer {
         reach(app, "later");
         // Moves the right to answer out of the call and into shared state, where it outlives the
         // handler. Entries follow the order of the calls, so later[1] belongs to the second one.
         app.state<Reached>().later.push_back(call.answer_later());
         // Tells the pipeline that the return value is not the answer; the object taken with
         // answer_later() carries it instead.
         return fw::AnsweredLater{};
     }},
    {"drops", fw::RunsOn::main,
     [](const fw::AppHandle& app, fw::CommandCall& call) -> fw::CommandAnswer {
         reach(app, "drops");
         // The variable keeps the object alive until the lambda returns, and there it is destroyed
         // unused. That is what produces "command was dropped without an answer".
         [[maybe_unused]] auto dropped = call.answer_later();
         return fw::AnsweredLater{};
     }},
    {"throws", fw::RunsOn::main,
     [](const fw::AppHandle& app, fw::CommandCall&) -> fw::CommandAnswer {
         reach(app, "throws");
         // The exception's text does not reach the page: the expected answer is the same "dropped
         // without an answer" text as for the drops command.
         throw std::runtime_error("handler failure");
     }},
    {"twice", fw::RunsOn::main,
     [](const fw::AppHandle& app, fw::CommandCall& call) -> fw::CommandAnswer {
         reach(app, "twice");
         auto answer = call.answer_later();
         // The first give() settles the call and the second has no effect, so the page receives
         // "first" once.
         answer.give(Json("first"));
         answer.give(Json("second"));
         return fw::AnsweredLater{};
     }},
    {"on_worker", fw::RunsOn::serial,
     [](const fw::AppHandle& app, fw::CommandCall& call) -> fw::CommandAnswer {
         // A missing or unreadable n becomes 0 instead of an argument error, so this command
         // answers with a number whatever its arguments are.
         const std::size_t n = call.args().get<std::size_t>("n").value_or(0);
         // The number goes into the recorded name, so a test can tell the runs apart and check
         // their order.
         reach(app, "on_worker " + std::to_string(n));
         return Json(n);
     }},
};

// Commands of the application itself, called by their bare name. They are registered through
// Builder::commands(), apart from the plugin, and build(false) leaves them out.
constexpr fw::Command shell_commands[] = {
    {"save_download", fw::RunsOn::main,
     [](const fw::AppHandle& app, fw::CommandCall& call) -> fw::CommandAnswer {
         reach(app, "save_download");
         // Read first, so a bytes payload, or a call where both values have the wrong type, is
         // reported as an error about filename and not about bytes.
         auto filename = call.args().get<std::string>("filename");
         if (!filename) {
             return std::unexpected(filename.error());
         }
         // The bytes come from a JSON array of numbers inside the arguments: [1, 2, 3] gives three
         // bytes, and with the filename a.txt the answer is "a.txt:3".
         auto bytes = call.args().get<std::vector<std::uint8_t>>("bytes");
         if (!bytes) {
             return std::unexpected(bytes.error());
         }
         return Json(fmt::format("{}:{}", *filename, bytes->size()));
     }},
};

class CallPipelineTest : public testing::Test {
  protected:
    void SetUp() override { build(true); }

    // Can run a second time within a test to swap the application for one without shell commands.
    // ASSERT_TRUE returns from this function alone, so after a failed build app stays empty.
    void build(bool with_shell_commands) {
        // The earlier application goes first, so that two of them never work with the same log,
        // dispatcher and recorded state at once.
        app.reset();
        // Set before the platform is made from the log, so that the application's main-thread work
        // lands in the queue that settle() runs.
        log.dispatcher = dispatcher;
        fw::Builder builder;
        builder.plugin(fw::Plugin{.name = "notes", .commands = notes_commands});
        if (with_shell_commands) {
            builder.commands(shell_commands);
        }
        auto context = fw::testing::context_without_windows();
        // Puts the test table in place of the permissions the context came with; what the cases
        // expect to be granted or refused rests on this table alone.
        context.permissions = AllowedTable{test_commands};
        auto built = builder.build(std::move(context), std::make_unique<fw::testing::FakePlatform>(log));
        ASSERT_TRUE(built) << built.error();
        app.emplace(std::move(*built));
        // Must come before the first call, because each command looks this object up. The fixture
        // keeps its own share and can read what was recorded, also after a rebuild.
        app->handle().manage(reached);
    }

    // Hands one call over as the transport does, without running the main thread.
    std::shared_ptr<std::vector<Answer>> receive(std::string name, std::unique_ptr<fw::ipc::BodySource> body,
                                                 fw::CallerInfo caller) {
        // Shared with the responder, because an answer may arrive long after this function has
        // returned. A list, not a single value, so that a second answer to the same call would
        // show up in its size.
        auto answers = std::make_shared<std::vector<Answer>>();
        app->handle().receive(fw::PageCall{
            .address = fw::ipc::CommandAddress(std::move(name)),
            .caller = std::move(caller),
            .body = std::move(body),
            .responder = fw::Responder([answers](Answer answer) { answers->push_back(std::move(answer)); }),
        });
        // Registers the call with settle(), which waits for each list kept here.
        sinks.push_back(answers);
        return answers;
    }

    // Runs the main thread until every call handed over so far has its answer.
    void settle() {
        // The list of sinks is never emptied, so this also waits for calls a test made earlier
        // with receive(). A call that stays unanswered makes the expectation fail instead of
        // passing unnoticed.
        EXPECT_TRUE(dispatcher->run_until([this] {
            return std::ranges::all_of(sinks, [](const auto& answers) { return !answers->empty(); });
        }));
    }

    // One call's answers, once it has one. JSON arguments travel as JSON text, bytes as a bytes body.
    std::vector<Answer> call(std::string name, fw::BodyValue body, fw::CallerInfo caller) {
        auto answers = receive(std::move(name), body_of(std::move(body)), std::move(caller));
        settle();
        // A copy, taken once the call has at least one answer. A test that wants to watch the list
        // over time uses receive() and keeps the shared one.
        return *answers;
    }

    static std::unique_ptr<fw::ipc::BodySource> body_of(fw::BodyValue body) {
        // The type decides the format, not the length: an empty vector still travels as a raw
        // body, which is how save_download gets its "bytes payload" error with no bytes at all.
        if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&body)) {
            return std::make_unique<fw::testing::MemoryBodySource>(fw::ipc::BodyFormat::raw,
                                                                   std::move(*bytes));
        }
        const std::string text = std::get<Json>(body).dump();
        return std::make_unique<fw::testing::MemoryBodySource>(
            fw::ipc::BodyFormat::json, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // Takes the names and leaves an empty list, so in a loop over cases each check sees just the
    // commands of its own case.
    std::vector<std::string> reached_names() {
        const std::scoped_lock lock(reached->mutex);
        return std::exchange(reached->names, {});
    }

    std::shared_ptr<fw::testing::QueueDispatcher> dispatcher =
        std::make_shared<fw::testing::QueueDispatcher>();
    fw::testing::PlatformLog log;
    std::shared_ptr<Reached> reached = std::make_shared<Reached>();
    // Declared after the dispatcher, the log and the recorded state, so it is destroyed before
    // them. Keep this order when adding members the application uses.
    std::optional<fw::App> app;
    std::vector<std::shared_ptr<std::vector<Answer>>> sinks;
};

struct RouteCase {
    std::string name;
    fw::BodyValue body;
    fw::CallerInfo caller;
    Answer answer;
    // True once the handler has started, even if it then answers with an argument error.
    bool reaches_handler;
};

using fw::testing::error;

// Built anew on each call, so the test may move the bodies out. The groups follow the pipeline's
// stages, and a case in a later group has to pass the earlier ones: plugin:notes|missing is
// granted, so what fails is the lookup.
std::vector<RouteCase> route_cases() {
    const auto product = remote_page("https://brivant.app/app?x=1#y");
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
        {"plugin:notes|missing", Json::object(), product, error("Command missing not found"), false},
        {"plugin:notes", Json::object(), product, error("Command  not found"), false},
        // The channel fetch is not judged; with no channel plugin it is not found.
        {"plugin:__CHANNEL__|fetch", Json::object(), remote_page("https://other.localhost/"),
         error("plugin __CHANNEL__ not found"), false},
        // 3. The shell's own commands.
        {"missing_app_command", Json::object(), product, error("Command missing_app_command not found"),
         false},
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

TEST_F(CallPipelineTest, AnswersEachCaseOnceWithItsText) {
    for (RouteCase& c : route_cases()) {
        SCOPED_TRACE(c.name + " from " + c.caller.frame_url);
        // The body is moved because the case is not needed again; name and caller are copied. The
        // trace text above was made before that.
        const auto answers = call(c.name, std::move(c.body), c.caller);
        ASSERT_EQ(answers.size(), 1U);
        EXPECT_EQ(answers[0], c.answer);
        // Also clears the record for the next case, so it has to run once per case.
        EXPECT_EQ(!reached_names().empty(), c.reaches_handler);
    }
}

TEST_F(CallPipelineTest, WithoutShellCommandsEveryBareNameIsNotFound) {
    // Replaces the application made by SetUp(). The permission table still grants save_download,
    // so the call gets past the check and fails at the lookup.
    build(/*with_shell_commands=*/false);
    const auto answers = call("save_download", Json::object(), local_page());
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0], error("Command save_download not found"));
}

TEST_F(CallPipelineTest, HandlersThatMisbehaveStillGiveExactlyOneAnswer) {
    // One handler lets its answer object die, the other throws; the page cannot tell them apart.
    for (std::string_view name : {"plugin:notes|drops", "plugin:notes|throws"}) {
        const auto answers = call(std::string(name), Json::object(), local_page());
        ASSERT_EQ(answers.size(), 1U) << name;
        EXPECT_EQ(answers[0], error("command was dropped without an answer")) << name;
    }
    const auto twice = call("plugin:notes|twice", Json::object(), local_page());
    ASSERT_EQ(twice.size(), 1U);
    EXPECT_EQ(twice[0], Answer(Json("first")));
}

TEST_F(CallPipelineTest, AHandlerMayAnswerLater) {
    // The handler has already run when receive() returns: its body is small and it is a
    // main-thread command. That is why no settle() is needed, and why two entries are expected in
    // later.
    auto first = receive("plugin:notes|later", body_of(Json::object()), local_page());
    auto second = receive("plugin:notes|later", body_of(Json::object()), local_page());
    EXPECT_TRUE(first->empty());
    EXPECT_TRUE(second->empty());
    ASSERT_EQ(reached->later.size(), 2U);
    reached->later[1].give(Json("second first"));  // out of order
    // Destroys both entries. The one for the second call is already used and adds nothing, which
    // the size check below confirms; the one for the first call is still open and turns into an
    // error.
    reached->later.clear();                        // the other one is dropped: it rejects
    ASSERT_EQ(second->size(), 1U);
    EXPECT_EQ(second->at(0), Answer(Json("second first")));
    ASSERT_EQ(first->size(), 1U);
    EXPECT_FALSE(first->at(0).has_value());
}

TEST_F(CallPipelineTest, AWorkerCommandRunsOffTheMainThreadAndAnswersOnIt) {
    auto answers = receive("plugin:notes|on_worker", body_of(Json{{"n", 7}}), local_page());
    settle();
    ASSERT_EQ(answers->size(), 1U);
    EXPECT_EQ(answers->at(0), Answer(Json(7)));
    // The worker wrote these lists, so they are read under the same lock.
    const std::scoped_lock lock(reached->mutex);
    ASSERT_EQ(reached->threads.size(), 1U);
    // The test's own thread stands for the main thread here, since it is the one that runs the
    // queue in settle().
    EXPECT_NE(reached->threads[0], std::this_thread::get_id());
}

// A large call's body is read on a worker; a small call to a serial command that arrives after it waits for
// it, so serial commands run in the order the page called them. Calls to other commands are not held up.
TEST_F(CallPipelineTest, SerialCommandsRunInTheOrderTheyWereCalled) {
    // One character above the limit by itself, so the JSON text around it is certainly too large
    // to be read on the main thread.
    const std::string padding(fw::main_thread_body_limit + 1, ' ');
    auto large = receive("plugin:notes|on_worker", body_of(Json{{"n", 1}, {"pad", padding}}), local_page());
    auto small = receive("plugin:notes|on_worker", body_of(Json{{"n", 2}}), local_page());
    // Sent last of the three but answered at once, before the queue runs, because a main-thread
    // command does not wait behind the serial ones.
    auto quick = receive("plugin:notes|read", body_of(Json{{"title", "q"}}), local_page());
    ASSERT_EQ(quick->size(), 1U);
    EXPECT_EQ(quick->at(0), Answer(Json{{"title", "q"}, {"limit", -1}}));
    auto refused =
        receive("plugin:notes|on_worker", body_of(Json{{"n", 3}}), remote_page("https://other.localhost/"));
    // The refusal does not wait for anything.
    ASSERT_EQ(refused->size(), 1U);
    EXPECT_EQ(refused->at(0), error("Command plugin:notes|on_worker not allowed by ACL"));
    // Its own body is short, yet it has no answer, since the large call before it is not finished.
    EXPECT_TRUE(small->empty());
    settle();
    ASSERT_EQ(large->size(), 1U);
    ASSERT_EQ(small->size(), 1U);
    EXPECT_EQ(large->at(0), Answer(Json(1)));
    EXPECT_EQ(small->at(0), Answer(Json(2)));
    // The read comes first although it was called third. The refused call with n = 3 leaves no
    // entry, as it never reached the handler.
    EXPECT_EQ(reached_names(), (std::vector<std::string>{"read", "on_worker 1", "on_worker 2"}));
}

// A body that counts how often it is fetched.
class CountingBody final : public fw::ipc::BodySource {
  public:
    // Keeps a reference to the caller's counter, so the counter must outlive the body.
    CountingBody(std::string json, int& reads) : json_(std::move(json)), reads_(reads) {}
    // Can be asked without raising the count, so learning the size does not pass for reading the
    // body.
    [[nodiscard]] std::size_t size() const noexcept override { return json_.size(); }
    [[nodiscard]] std::expected<fw::ipc::FetchedBody, std::string> fetch() override {
        ++reads_;
        // The text moves into shared storage that travels with the result and keeps the bytes
        // alive after this object is gone. The pointer below is taken after the move, because
        // moving a short string changes its address. A second fetch would no longer find the text.
        auto storage = std::make_shared<std::string>(std::move(json_));
        return fw::ipc::FetchedBody{.format = fw::ipc::BodyFormat::json,
                                    .data = std::span<std::uint8_t>(
                                        reinterpret_cast<std::uint8_t*>(storage->data()), storage->size()),
                                    .attachments = {},
                                    .storage = storage};
    }

  private:
    std::string json_;
    int& reads_;
};

TEST_F(CallPipelineTest, CallsAreJudgedAndLookedUpBeforeTheirBodyIsRead) {
    // The reads field is the exact number of fetches expected: 0 when the call ends at the
    // permission check or the lookup, 1 when it gets as far as the arguments.
    struct Case {
        std::string name;
        std::string body;
        fw::CallerInfo caller;
        Answer answer;
        int reads;
    };
    // 300 nested arrays, above the limit of 256 levels. The same text serves a refused call, where
    // it is not read, and a granted one, where it becomes an argument error.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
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
        // Granted, but no such command: answered "not found" before the body is read.
        {"plugin:notes|missing", "nope", local_page(), error("Command missing not found"), 0},
        {"plugin:ghost|x", "nope", local_page(), error("plugin ghost not found"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh counter for each case, declared before the body that refers to it.
        int reads = 0;
        auto answers = receive(c.name, std::make_unique<CountingBody>(c.body, reads), c.caller);
        settle();
        ASSERT_EQ(answers->size(), 1U);
        EXPECT_EQ(answers->front(), c.answer);
        EXPECT_EQ(reads, c.reads);
    }
}

}  // namespace
