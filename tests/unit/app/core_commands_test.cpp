// The framework plugins' page commands against a fake window and webview: answers, argument errors, and the
// event subscriptions of a page.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "framework/core/app/builder.hpp"
#include "framework/core/app/call_pipeline.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/ipc/args.hpp"
#include "tests/support/answers.hpp"
#include "tests/support/fake_platform.hpp"
#include "tests/support/fake_window.hpp"
#include "tests/support/granted_call.hpp"

namespace fw {
namespace {

using testing::FakePlatform;
using testing::FakeWebview;
using testing::FakeWindow;
using testing::PlatformLog;

using fw::testing::error;
using fw::testing::ok;

// Window and webview share one label, so caller("other") is a page in a different window as well
// as a different webview. With main_frame false the call comes from a subframe of that page.
CallerInfo caller(std::string webview = "main", bool main_frame = true) {
    return CallerInfo{.window_label = webview,
                      .webview_label = webview,
                      .frame_url = "brivant://localhost/",
                      .is_main_frame = main_frame,
                      .page_kind = PageKind::local};
}

class CoreCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        ConfigSource source;
        source.product_name = "Brivant";
        source.version = "1.2.0";
        source.identifier = "app.example.desktop";
        source.dev_url = "http://localhost:3000/";
        source.plugins_json = "{}";
        // Two windows are configured, but the fake platform is given "main" alone further down. A
        // query for "settings" therefore answers "window not found": being in the configuration is
        // not enough.
        for (const char* label : {"main", "settings"}) {
            WindowSource window;
            window.options.label = label;
            window.url = "https://example.app/";
            source.windows.push_back(std::move(window));
        }
        auto built = Builder().build(AppContext{build_config(std::move(source)).value(), Assets()},
                                     std::make_unique<FakePlatform>(log_));
        // If this fails, the test body is skipped but TearDown() still runs, which is why that one
        // checks app_ first.
        ASSERT_TRUE(built) << built.error();
        app_.emplace(std::move(*built));
        // Created after the application because each webview takes its handle.
        webview_ = std::make_unique<FakeWebview>("main", "main", app_->handle(), nullptr, webview_place);
        other_webview_ =
            std::make_unique<FakeWebview>("other", "other", app_->handle(), nullptr, webview_place);
        // These lists are what the platform reports as existing. Tests change them to make a
        // webview disappear and come back, while the fixture keeps the objects themselves alive.
        log_.windows = {&window_};
        log_.webviews = {webview_.get(), other_webview_.get()};
    }

    // Page listeners hold the application: let it go.
    void TearDown() override {
        if (app_) {
            // Has to happen while app_ still exists, before the members are destroyed.
            app_->handle().events().clear();
        }
    }

    // The answer of plugin:<plugin>|<command> from the application's call pipeline.
    std::optional<Answer> call(std::string_view plugin, std::string_view command, BodyValue args,
                               CallerInfo from = caller()) {
        // Joins the two parts into the full name a page would send. The result is optional, and an
        // empty one never equals an expected answer, so a call without an answer fails the
        // comparisons below.
        return testing::call_granted(app_->handle(),
                                     "plugin:" + std::string(plugin) + "|" + std::string(command),
                                     std::move(args), std::move(from));
    }

    // Declared before app_, whose platform is built from it, so the log is destroyed after the
    // application.
    PlatformLog log_;
    std::optional<App> app_;
    // A maximised, focused window on an output of scale 2, in the dark theme.
    static constexpr testing::WindowState window_state{.inner_size = {1600, 1200},
                                                       .outer_size = {1600, 1274},
                                                       .inner_position = {20, 94},
                                                       .outer_position = {20, -20},
                                                       .scale_factor = 2.0,
                                                       .flags = WindowFlags{.fullscreen = false,
                                                                            .maximized = true,
                                                                            .minimized = false,
                                                                            .focused = true,
                                                                            .decorated = true,
                                                                            .resizable = true,
                                                                            .maximizable = false,
                                                                            .minimizable = true,
                                                                            .closable = false,
                                                                            .visible = true,
                                                                            .enabled = true,
                                                                            .always_on_top = false},
                                                       .theme = Theme::dark};
    // Lies below a strip 74 high and fills the rest of the window's inner area: 74 + 1126 = 1200.
    // Sizes and positions are answered as stored, not divided by the scale of 2, so the width
    // stays 1600 and does not become 800.
    static constexpr testing::WebviewPlace webview_place{.position = {0, 74}, .size = {1600, 1126}};

    FakeWindow window_{"main", nullptr, window_state};
    std::unique_ptr<FakeWebview> webview_;
    // A second page, used to check that events and unlisten calls stay with the page they belong
    // to. Its window "other" is not in the platform's list of windows.
    std::unique_ptr<FakeWebview> other_webview_;
};

// One call and the answer it must give; the expected value is either a success or an error text.
struct Case {
    std::string_view plugin;
    std::string_view command;
    Json args;
    Answer expected;
};

TEST_F(CoreCommands, ReadOnlyQueriesAnswerFromTheApplicationTheWindowAndTheWebview) {
    const Json json_object = Json::object();
    // With no label the query goes to the caller's own window or webview, and naming "main" gives
    // the same title. An unknown key is ignored. The appConfig path is put together from the
    // user's configuration directory, the identifier set in SetUp() and the given file name.
    const std::vector<Case> cases = {
        {"app", "name", json_object, ok("Brivant")},
        {"app", "version", json_object, ok("1.2.0")},
        {"app", "identifier", json_object, ok("app.example.desktop")},
        {"app", "bundle_type", json_object, ok(nullptr)},
        {"app", "supports_multiple_windows", json_object, ok(true)},
        {"window", "title", json_object, ok("Brivant")},
        {"window", "inner_size", json_object, ok(Json{{"width", 1600}, {"height", 1200}})},
        {"window", "outer_size", json_object, ok(Json{{"width", 1600}, {"height", 1274}})},
        {"window", "inner_position", json_object, ok(Json{{"x", 20}, {"y", 94}})},
        {"window", "outer_position", json_object, ok(Json{{"x", 20}, {"y", -20}})},
        {"window", "scale_factor", json_object, ok(2.0)},
        {"window", "is_fullscreen", json_object, ok(false)},
        {"window", "is_maximized", json_object, ok(true)},
        {"window", "is_minimized", json_object, ok(false)},
        {"window", "is_focused", json_object, ok(true)},
        {"window", "is_decorated", json_object, ok(true)},
        {"window", "is_resizable", json_object, ok(true)},
        {"window", "is_maximizable", json_object, ok(false)},
        {"window", "is_minimizable", json_object, ok(true)},
        {"window", "is_closable", json_object, ok(false)},
        {"window", "is_visible", json_object, ok(true)},
        {"window", "is_enabled", json_object, ok(true)},
        {"window", "is_always_on_top", json_object, ok(false)},
        {"window", "theme", json_object, ok("dark")},
        {"window", "title", Json{{"label", "main"}, {"unknown", 1}}, ok("Brivant")},
        {"window", "get_all_windows", json_object, ok(Json::array({"main"}))},
        {"webview", "get_all_webviews", json_object,
         ok(Json::array({Json{{"label", "main"}, {"windowLabel", "main"}}}))},
        {"webview", "webview_position", json_object, ok(Json{{"x", 0}, {"y", 74}})},
        {"webview", "webview_size", json_object, ok(Json{{"width", 1600}, {"height", 1126}})},
        {"path", "basename", Json{{"path", "/a/b.txt"}, {"ext", ".txt"}}, ok("b")},
        {"path", "resolve_directory", Json{{"directory", "appConfig"}, {"path", "x.json"}},
         ok("/home/u/.config/app.example.desktop/x.json")},
        {"path", "resolve_directory", Json{{"directory", "download"}}, ok("/home/u/Downloads")},
    };
    for (const auto& c : cases) {
        // The plugin and command are printed on failure because all rows share this one line.
        EXPECT_EQ(call(c.plugin, c.command, c.args), c.expected) << c.plugin << "|" << c.command;
    }
}

TEST_F(CoreCommands, FrameworkVersionIsASemanticVersion) {
    const auto answer = call("app", "framework_version", Json::object());
    // Checks in order that there is an answer, that it is a success and that it holds text. Each
    // step makes the next dereference valid.
    ASSERT_TRUE(answer && *answer && (*answer)->is_string());
    // Checks the form and not a particular number, so a new framework version does not break the
    // test.
    EXPECT_TRUE(parse_semver((*answer)->get<std::string>()));
}

TEST_F(CoreCommands, BadArgumentsAndMissingTargetsAnswerWithTheirTexts) {
    // A label that is well formed but names nothing gives a plain "not found" text, while a label
    // of the wrong type is an argument error. For listen, a bad event name is reported when the
    // handler is fine, and a missing handler when the name is fine.
    const std::vector<Case> cases = {
        {"window", "title", Json{{"label", "settings"}}, error("window not found")},
        {"window", "is_visible", Json{{"label", 3}},
         error("invalid args `label` for command `is_visible`: [json.exception.type_error.302] type must be "
               "string, but is number")},
        {"webview", "webview_size", Json{{"label", "nowhere"}}, error("webview not found")},
        {"path", "resolve_directory", Json::object(),
         error("invalid args `directory` for command `resolve_directory`: command resolve_directory missing "
               "required key directory")},
        {"path", "resolve_directory", Json{{"directory", "nowhere"}}, error("unknown path")},
        {"event", "listen", Json{{"event", "deep-link://new-url"}},
         error("invalid args `handler` for command `listen`: command listen missing required key handler")},
        {"event", "listen", Json{{"event", "a b"}, {"handler", 1}},
         error("invalid args `event` for command `listen`: Event name must include only alphanumeric "
               "characters, `-`, `/`, `:` and `_`.")},
        {"event", "emit", Json{{"event", ""}},
         error("invalid args `event` for command `emit`: Event name must include only alphanumeric "
               "characters, `-`, `/`, `:` and `_`.")},
        {"event", "emit_to", Json{{"target", 5}, {"event", "x"}},
         error("invalid args `target` for command `emit_to`: expected a label text or an object with a "
               "`label` text")},
        {"event", "unlisten", Json{{"event", "x"}},
         error(
             "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.plugin, c.command, c.args), c.expected) << c.plugin << "|" << c.command;
    }
    const std::vector<std::uint8_t> bytes{1, 2};
    // An empty JSON object is fine for this command, as the label may be left out. A bytes payload
    // is not the same as a missing label and is refused.
    const auto answer = call("window", "title", bytes);
    // Mind the order of the parameters: the outer helper takes the key and then the command, the
    // inner one the command and then the key.
    EXPECT_EQ(answer,
              error(ipc::invalid_args_text("label", "title", ipc::bytes_payload_text("title", "label"))));
}

TEST_F(CoreCommands, UnimplementedAndWindowChangingNamesAreNotKnown) {
    // A name added to a plugin later has to leave this list. The plugins count as known: the
    // expected text is the one for a missing command, whereas an unknown plugin is answered with
    // "plugin ... not found".
    const std::vector<std::pair<std::string_view, std::string_view>> unknown = {
        {"window", "set_title"},
        {"window", "available_monitors"},
        {"webview", "internal_toggle_devtools"},
        {"app", "register_listener"},
        {"menu", "new"},
        {"image", "new"},
        {"resources", "close"},
        {"path", "nothing"},
        {"event", "listen_any"},
    };
    for (const auto& [plugin, command] : unknown) {
        EXPECT_EQ(call(plugin, command, Json::object()), error(command_not_found_text(command)))
            << plugin << "|" << command;
    }
}

TEST_F(CoreCommands, PageListenerReceivesApplicationEventsUntilItUnlistens) {
    const auto listened = call("event", "listen", Json{{"event", "deep-link://new-url"}, {"handler", 7}});
    // The answer is the subscription's id. It is a different number from the handler, which the
    // page chose itself (7 here).
    ASSERT_TRUE(listened && *listened && (*listened)->is_number_unsigned());
    const auto id = (*listened)->get<EventId>();

    app_->handle().emit("deep-link://new-url", Json::array({"brivant://signin?x=1"}));
    // An event the page did not subscribe to; the size check below shows that it was not
    // delivered. Deliveries are visible as soon as emit() returns, so no queue has to run.
    app_->handle().emit("other", Json(1));
    ASSERT_EQ(webview_->delivered.size(), 1U);
    // The first part of a delivery is the page's handler number, which tells the page what to run.
    EXPECT_EQ(webview_->delivered[0].first, 7U);
    // The page receives the event name and its subscription id along with the payload. The id is
    // the one it needs for unlisten.
    EXPECT_EQ(webview_->delivered[0].second, (Json{{"event", "deep-link://new-url"},
                                                   {"id", id},
                                                   {"payload", Json::array({"brivant://signin?x=1"})}}));

    // Another page cannot remove it; its own page can.
    EXPECT_EQ(
        call("event", "unlisten", Json{{"event", "deep-link://new-url"}, {"eventId", id}}, caller("other")),
        ok(nullptr));
    // The refused unlisten answered null just like a successful one, so the difference shows here:
    // the listener is still there and a second delivery arrives.
    app_->handle().emit("deep-link://new-url", Json(nullptr));
    EXPECT_EQ(webview_->delivered.size(), 2U);
    EXPECT_EQ(call("event", "unlisten", Json{{"event", "deep-link://new-url"}, {"eventId", id}}),
              ok(nullptr));
    app_->handle().emit("deep-link://new-url", Json(nullptr));
    // Still 2, because the third event came after the page had removed its own listener.
    EXPECT_EQ(webview_->delivered.size(), 2U);
    EXPECT_TRUE(other_webview_->delivered.empty());
}

TEST_F(CoreCommands, PageCannotRemoveTheApplicationsOwnListener) {
    int heard = 0;
    // The application's listeners get ids of the same type as page listeners, so a page can name
    // one in an unlisten call.
    const EventId app_listener =
        app_->handle().listen("deep-link://new-url", [&heard](const Event&) { ++heard; });
    EXPECT_EQ(call("event", "unlisten", Json{{"event", "deep-link://new-url"}, {"eventId", app_listener}}),
              ok(nullptr));
    app_->handle().emit("deep-link://new-url", Json::array());
    // The page got a null answer and no error, but the listener stayed and heard the event once.
    EXPECT_EQ(heard, 1);
}

TEST_F(CoreCommands, SubframesCannotSubscribe) {
    EXPECT_EQ(call("event", "listen", Json{{"event", "x"}, {"handler", 1}}, caller("main", false)),
              error("event listeners are available to the top-level page only"));
    // The error alone would not prove that nothing was registered, so an event is sent to confirm
    // it.
    app_->handle().emit("x", Json(nullptr));
    EXPECT_TRUE(webview_->delivered.empty());
}

TEST_F(CoreCommands, EmitReachesApplicationListenersAndEmitToOnlyTheTargetsPage) {
    // The listener writes to a local variable by reference. That holds because the last emit comes
    // before the end of the test, and TearDown() then removes the listener.
    Json heard;
    (void)app_->handle().listen("settings-changed", [&heard](const Event& event) { heard = event.payload; });
    EXPECT_EQ(call("event", "emit", Json{{"event", "settings-changed"}, {"payload", Json{{"dark", true}}}}),
              ok(nullptr));
    EXPECT_EQ(heard, (Json{{"dark", true}}));

    ASSERT_TRUE(call("event", "listen", Json{{"event", "ping"}, {"handler", 3}}));
    // Same event, but a different page and a different handler number, so the delivery below shows
    // both who received it and through which subscription.
    ASSERT_TRUE(call("event", "listen", Json{{"event", "ping"}, {"handler", 4}}, caller("other")));
    // Back to null, so that the last check can tell whether the application's listener heard the
    // targeted event.
    heard = nullptr;
    (void)app_->handle().listen("ping", [&heard](const Event& event) { heard = event.payload; });
    EXPECT_EQ(call("event", "emit_to",
                   Json{{"target", Json{{"label", "other"}}}, {"event", "ping"}, {"payload", 5}}),
              ok(nullptr));
    // The main page listens for the same event but is not the target.
    EXPECT_TRUE(webview_->delivered.empty());
    ASSERT_EQ(other_webview_->delivered.size(), 1U);
    EXPECT_EQ(other_webview_->delivered[0].first, 4U);
    EXPECT_EQ(other_webview_->delivered[0].second["payload"], Json(5));
    // Still null: emit_to does not reach the application's own listeners, unlike emit, whose
    // payload arrived above.
    EXPECT_EQ(heard, Json(nullptr));
}

TEST_F(CoreCommands, ListenerOfAWebviewThatIsGoneIsDropped) {
    ASSERT_TRUE(call("event", "listen", Json{{"event", "ping"}, {"handler", 3}}, caller("other")));
    // The webview is gone as far as the platform knows, while the object lives on and could still
    // record a delivery.
    log_.webviews = {webview_.get()};
    app_->handle().emit("ping", Json(nullptr));
    // The webview returns under the same label. If the first emit had just skipped the listener,
    // the second one would now be delivered; the empty list shows that the subscription itself was
    // removed.
    log_.webviews = {webview_.get(), other_webview_.get()};
    app_->handle().emit("ping", Json(nullptr));
    EXPECT_TRUE(other_webview_->delivered.empty());
}

}  // namespace
}  // namespace fw
