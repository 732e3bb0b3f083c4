// The notification plugin against a fake notifier: the three commands answer, notify hands the
// desktop what the page asked for, the other granted names are not found, and a click brings the main window
// forward.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

#include "framework/core/app/builder.hpp"
#include "framework/core/app/call_pipeline.hpp"
#include "framework/core/app/webview.hpp"
#include "framework/core/capabilities/notifier.hpp"
#include "framework/core/plugins/notification.hpp"
#include "tests/support/answers.hpp"
#include "tests/support/fake_notifier.hpp"
#include "tests/support/fake_platform.hpp"
#include "tests/support/fake_window.hpp"
#include "tests/support/granted_call.hpp"

namespace fw {
namespace {

using namespace std::chrono_literals;
using testing::FakeNotifier;
using testing::FakePlatform;
using testing::PlatformLog;

using fw::testing::error;
using fw::testing::ok;

// Builds a whole application with just the notification plugin added, so each call takes the real
// route through the pipeline and only the platform, window and notifier are fakes.
class NotificationPlugin : public ::testing::Test {
  protected:
    void SetUp() override {
        ConfigSource source;
        source.product_name = "Brivant";
        source.version = "1.2.0";
        source.identifier = "app.brivant.desktop";
        source.dev_url = "http://localhost:3000/";
        source.plugins_json = "{}";
        auto built = Builder()
                         .plugin(plugins::notification())
                         .build(AppContext{build_config(std::move(source)).value(), Assets()},
                                std::make_unique<FakePlatform>(log_));
        // A failed assertion here leaves SetUp and skips the test body, so the result is not
        // dereferenced when it holds an error.
        ASSERT_TRUE(built) << built.error();
        app_.emplace(std::move(*built));
        // Lets the plugin's click handler find a window to bring forward; the window is labelled
        // "main".
        log_.windows = {&window_};
    }

    // The answer to plugin:notification|<command> from the application's call pipeline.
    std::optional<Answer> call(std::string_view command, BodyValue args) {
        // Uses the granted form of the call, so what the tests see is the plugin's answer and not
        // a refusal for lack of permission.
        return testing::call_granted(app_->handle(), "plugin:notification|" + std::string(command),
                                     std::move(args));
    }

    PlatformLog log_;
    // Declared before window_, which holds a pointer to it, so it is destroyed after the window.
    std::vector<std::string> presented_;  // what the main window was asked
    testing::FakeWindow window_{"main", &presented_};
    // The same notifier the platform's capabilities hold, shared here so a test can see what was
    // delivered.
    std::shared_ptr<FakeNotifier> notifier_ = log_.capabilities.notifier;
    // Empty until SetUp has built the application. Declared last, it is destroyed first, while the
    // log, window and notifier still exist.
    std::optional<App> app_;
};

TEST_F(NotificationPlugin, PermissionCommandsAnswerGrantedAndTrue) {
    EXPECT_EQ(call("request_permission", Json::object()), ok("granted"));
    EXPECT_EQ(call("is_permission_granted", Json::object()), ok(true));
}

TEST_F(NotificationPlugin, NotifyAnswersNullAndHandsTheDesktopWhatThePageAsked) {
    EXPECT_EQ(call("notify", Json{{"options", Json{{"title", "Invoice ready"},
                                                   {"body", "Račun je spreman"},
                                                   {"icon", "/usr/share/icons/a.png"},
                                                   {"sound", "bell"}}}}),
              ok(nullptr));
    // An icon in a form the desktop does not take is no error for the page: the answer is still
    // null, and the notification goes without it.
    EXPECT_EQ(call("notify", Json{{"options", Json{{"body", "No title"}, {"icon", "https://x/i.png"}}}}),
              ok(nullptr));
    // The answer does not prove delivery, so this waits until two notifications have come. The
    // size is asserted before the elements are read.
    const auto shown = notifier_->wait_for(2);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].title, "Invoice ready");
    EXPECT_EQ(shown[0].body, "Račun je spreman");
    EXPECT_EQ(shown[0].icon, (NotificationIcon{NotificationIcon::Kind::file, "/usr/share/icons/a.png"}));
    EXPECT_EQ(shown[0].sound, "bell");
    // The second call gave no title, so the product name from the configuration takes its place.
    EXPECT_EQ(shown[1].title, "Brivant");
    EXPECT_EQ(shown[1].body, "No title");
    EXPECT_FALSE(shown[1].icon);
    EXPECT_FALSE(shown[1].sound);
}

// Covers a missing key, a bad type and a bytes payload, each of which must stop the command before
// it reaches the notifier.
TEST_F(NotificationPlugin, ArgumentErrorsAreAnsweredAndNothingIsShown) {
    EXPECT_EQ(
        call("notify", Json::object()),
        error("invalid args `options` for command `notify`: command notify missing required key options"));
    EXPECT_EQ(
        call("notify", Json{{"options", Json{{"title", 5}}}}),
        error("invalid args `options` for command `notify`: [json.exception.type_error.302] type must be "
              "string, but is number"));
    EXPECT_EQ(
        call("notify", std::vector<std::uint8_t>{1}),
        error("invalid args `options` for command `notify`: command notify expected a value for key options "
              "but the IPC call used a bytes payload"));
    // A delivery would have been queued before the answer came.
    EXPECT_TRUE(notifier_->wait_for(1, 300ms).empty());
}

// A permission grant does not create a command: these names pass the grant and must then fail in
// the lookup. The empty name and "Notify" show that the name must match exactly, including case.
TEST_F(NotificationPlugin, TheOtherGrantedNamesAreNotFound) {
    for (const char* name :
         {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
          "get_pending", "list_channels", "permission_state", "register_action_types", "register_listener",
          "remove_active", "show", "", "Notify"}) {
        EXPECT_EQ(call(name, Json::object()), error(command_not_found_text(name))) << name;
    }
}

TEST_F(NotificationPlugin, AClickBringsTheMainWindowForwardWithTheTokenTheServerGave) {
    ASSERT_EQ(call("notify", Json{{"options", Json{{"title", "Hi"}}}}), ok(nullptr));
    // Not const, because the test calls the handler stored in the notification.
    auto shown = notifier_->wait_for(1);
    ASSERT_EQ(shown.size(), 1U);
    ASSERT_TRUE(shown[0].on_activated);
    // Plays the desktop's part. The handler may run more than once, and an empty token still
    // brings the window forward; the fake window records each request as "token:" followed by the
    // token.
    shown[0].on_activated("token-1");
    shown[0].on_activated("");
    EXPECT_EQ(presented_, (std::vector<std::string>{"token:token-1", "token:"}));
}

TEST_F(NotificationPlugin, ThePagesGetTheNotificationShim) {
    for (const auto& plugin : app_->handle().plugins()) {
        if (plugin.name == "notification") {
            // Looks for one phrase instead of comparing the whole script, so other changes to the
            // script do not break the test.
            EXPECT_NE(plugin.page_script.find("Readonly property"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace fw
