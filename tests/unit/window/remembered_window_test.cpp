/*
 * Checks the remembered window state from its JSON text up to the file on disk. A table of texts
 * pins down what the parser accepts, a round trip ties the formatter to the parser, and a restore
 * test shows how the state is laid over configured window options. The file tests then store and
 * read states through a path resolver whose home is a temporary folder. Unusable input is expected
 * to give an empty optional at both the text and the file level.
 */
#include "framework/core/window/remembered_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "fake_paths.hpp"

namespace {

using fw::RememberedWindow;
using fw::Size;

// The smallest size a remembered state may have in these tests. The bound is inclusive: 1024 by
// 640 is accepted, while a width of 1023 or a height of 639 gives nothing.
constexpr Size minimum{.width = 1024, .height = 640};

// One row of the parser table. The name also becomes the test's name, so it must be unique and
// hold only letters, digits and underscores, or GoogleTest refuses it.
struct Case {
    std::string name;
    std::string text;
    std::optional<RememberedWindow> expected;
};

class ParseRememberedWindow : public testing::TestWithParam<Case> {};

// Compares whole optionals, so a row fails both when a state is refused that should be read and
// when one is read with any differing field.
TEST_P(ParseRememberedWindow, GivesTheStateOrNothing) {
    const Case& c = GetParam();
    EXPECT_EQ(fw::parse_remembered_window(c.text, minimum), c.expected);
}

const RememberedWindow normal{.normal_size = {1200, 700}, .maximized = false, .fullscreen = false};

// The accepted rows show that member order, white space and unknown members do not matter, and
// that 32767 is the largest side, since 32768 is refused. The refused rows each spoil one thing,
// so a size or flag that is missing, of the wrong type or out of range discards the whole state
// rather than being replaced by a default. The binary row passes its length of 4 because the text
// holds a zero byte, which would otherwise end the string after two bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseRememberedWindow,
    testing::Values(
        Case{"normal", R"({"width":1200,"height":700,"maximized":false,"fullscreen":false})", normal},
        Case{"maximized", R"({"width":1300,"height":800,"maximized":true,"fullscreen":false})",
             RememberedWindow{{1300, 800}, true, false}},
        Case{"fullscreen", R"({"fullscreen":true,"maximized":false,"height":640,"width":1024})",
             RememberedWindow{{1024, 640}, false, true}},
        Case{"white_space_and_unknown_members",
             "\n { \"width\": 1200, \"height\": 700, \"maximized\": false, \"fullscreen\": false, \"x\": 5 }\n", normal},
        Case{"largest", R"({"width":32767,"height":32767,"maximized":false,"fullscreen":false})",
             RememberedWindow{{32767, 32767}, false, false}},
        // Nonsense of every kind: nothing, so the window starts as configured.
        Case{"empty", "", std::nullopt},
        Case{"bad_syntax", R"({"width":1200,"height":700,"maximized":false,"fullscreen":fal)", std::nullopt},
        Case{"not_an_object", "[1200,700]", std::nullopt},
        Case{"binary", std::string("\xff\xfe\0\x01", 4), std::nullopt},
        Case{"negative", R"({"width":-1200,"height":700,"maximized":false,"fullscreen":false})", std::nullopt},
        Case{"zero", R"({"width":0,"height":0,"maximized":false,"fullscreen":false})", std::nullopt},
        Case{"huge", R"({"width":99999999999,"height":700,"maximized":false,"fullscreen":false})", std::nullopt},
        Case{"just_too_large", R"({"width":32768,"height":700,"maximized":false,"fullscreen":false})", std::nullopt},
        Case{"below_minimum_width", R"({"width":1023,"height":700,"maximized":false,"fullscreen":false})",
             std::nullopt},
        Case{"below_minimum_height", R"({"width":1200,"height":639,"maximized":false,"fullscreen":false})",
             std::nullopt},
        Case{"fractional", R"({"width":1200.5,"height":700,"maximized":false,"fullscreen":false})", std::nullopt},
        Case{"size_as_text", R"({"width":"1200","height":700,"maximized":false,"fullscreen":false})", std::nullopt},
        Case{"flag_as_number", R"({"width":1200,"height":700,"maximized":1,"fullscreen":false})", std::nullopt},
        Case{"missing_flag", R"({"width":1200,"height":700,"maximized":false})", std::nullopt},
        Case{"missing_size", R"({"height":700,"maximized":false,"fullscreen":false})", std::nullopt}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

TEST(RememberedWindowText, ReadsBackWhatWasWritten) {
    // The second state has both flags set at exactly the minimum size, so the round trip also
    // covers the combination and the lower bound.
    for (const RememberedWindow& window : {normal, RememberedWindow{{1024, 640}, true, true}}) {
        EXPECT_EQ(fw::parse_remembered_window(fw::format_remembered_window(window), minimum), window);
    }
}

// The configured size of 1440 by 900 gives way to the remembered 1100 by 700, while the label and
// the minimum size come through from the configured options.
TEST(RestoreWindow, TakesTheSizeAndStatesAndKeepsTheRest) {
    fw::WindowOptions configured;
    configured.label = "main";
    configured.inner_size = {1440, 900};
    configured.min_inner_size = minimum;
    const auto restored = fw::restore_window(configured, RememberedWindow{{1100, 700}, true, false});
    EXPECT_EQ(restored.inner_size, (Size{1100, 700}));
    EXPECT_TRUE(restored.maximized);
    EXPECT_FALSE(restored.fullscreen);
    EXPECT_EQ(restored.label, "main");
    EXPECT_EQ(restored.min_inner_size, minimum);
}

class RememberedWindowFile : public testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so the tests of this
        // fixture do not share a folder within a run.
        home_ = std::filesystem::temp_directory_path() /
                ("remembered-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left this folder behind. Without the removal its old
        // state file would be found by the test that expects none at first.
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    // Builds a new resolver on each call, with the XDG rules and the fake paths based on home_.
    [[nodiscard]] fw::PathResolver paths() const {
        return fw::PathResolver(fw::PathRules::xdg, std::make_shared<fw::testing::FakePaths>(home_),
                                "app.brivant.desktop");
    }
    // Spells out the expected place by hand instead of asking the resolver, so a state stored in
    // another folder makes the test fail.
    [[nodiscard]] std::filesystem::path file() const {
        return home_ / ".config" / "app.brivant.desktop" / fw::remembered_window_file_name;
    }

    std::filesystem::path home_;
};

TEST_F(RememberedWindowFile, IsStoredInTheConfigurationFolderAndReadBack) {
    const RememberedWindow window{{1111, 666}, true, false};
    // An assertion, not an expectation: the reads and the folder listing below mean nothing if
    // storing failed.
    ASSERT_TRUE(fw::store_remembered_window(paths(), window).has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(file()));
    EXPECT_EQ(fw::read_remembered_window(paths(), minimum), window);
    // Replaced as a whole: the second state alone, no temporary file beside it.
    const RememberedWindow later{{1500, 950}, false, false};
    ASSERT_TRUE(fw::store_remembered_window(paths(), later).has_value());
    EXPECT_EQ(fw::read_remembered_window(paths(), minimum), later);
    // Counts the entries of the configuration folder. Exactly one may remain after two stores, the
    // state file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file().parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(RememberedWindowFile, NothingWithoutAUsableFile) {
    EXPECT_EQ(fw::read_remembered_window(paths(), minimum), std::nullopt);  // the first start
    // This also creates the parent folders, which the stream further down relies on, because
    // opening an output file does not create folders.
    std::filesystem::create_directories(file());                          // a folder in its place
    EXPECT_EQ(fw::read_remembered_window(paths(), minimum), std::nullopt);
    // Removes just the empty folder at the file's path. Its parents stay, so a regular file can
    // now take its place.
    std::filesystem::remove(file());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the read. The parser accepts white space ahead of a valid object, so it is the 8192 extra
    // bytes that must make the read give nothing.
    std::ofstream(file()) << std::string(8192, ' ') << R"({"width":1200,"height":700,"maximized":false,"fullscreen":false})";
    EXPECT_EQ(fw::read_remembered_window(paths(), minimum), std::nullopt);  // far larger than any state
}

}  // namespace
