/*
 * Checks how a wanted inner window size is fitted to a screen. The table keeps the wanted size and
 * the minimum fixed and varies the bounds and the decoration, and two separate tests cover a
 * missing minimum and a wanted size that already fits. Each side is judged independently: it may
 * shrink to the room left beside the decoration but not below its minimum.
 */
#include "framework/core/window/window_fit.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

using fw::Size;

constexpr Size configured_size{.width = 1440, .height = 900};
constexpr Size minimum_size{.width = 1024, .height = 640};

// One screen to fit into. The decoration is the width and height the frame and title bar add
// around the inner size, and the name becomes the test's name, so it must be unique.
struct ScreenCase {
    std::string name;
    Size bounds;
    Size decoration;
    Size expected;
};

class FitInnerSize : public testing::TestWithParam<ScreenCase> {};

TEST_P(FitInnerSize, KeepsTheWholeWindowInsideTheBounds) {
    const ScreenCase& c = GetParam();
    EXPECT_EQ(fw::fit_inner_size(configured_size, minimum_size, c.bounds, c.decoration), c.expected);
}

// With bounds of 1366 by 768 and a decoration of 2 by 24, the room is 1364 by 744, which is less
// than 1440 by 900 on both sides and so becomes the result. With 800 by 600 the room is 798 by
// 576, below the minimum, so 1024 by 640 is expected even though it does not fit. Bounds of
// INT_MAX must leave the size as it is.
INSTANTIATE_TEST_SUITE_P(
    Screens, FitInnerSize,
    testing::Values(
        // Room enough: the configured size, decoration or not.
        ScreenCase{"full_hd", {1920, 1080}, {0, 0}, {1440, 900}},
        ScreenCase{"full_hd_with_frame", {1920, 1080}, {2, 24}, {1440, 900}},
        ScreenCase{"exactly_fits", {1442, 924}, {2, 24}, {1440, 900}},
        // A laptop screen: each side on its own, the title bar and frame counted.
        ScreenCase{"1366x768_frame", {1366, 768}, {2, 24}, {1364, 744}},
        ScreenCase{"1280x720_frame", {1280, 720}, {2, 24}, {1278, 696}},
        ScreenCase{"1280x800_title_bar_only", {1280, 800}, {0, 37}, {1280, 763}},
        ScreenCase{"only_height_short", {1920, 800}, {0, 37}, {1440, 763}},
        ScreenCase{"only_width_short", {1300, 1080}, {10, 30}, {1290, 900}},
        // Smaller than the minimum: the minimum stays, whatever the screen.
        ScreenCase{"below_minimum", {800, 600}, {2, 24}, {1024, 640}},
        ScreenCase{"one_side_below_minimum", {1366, 600}, {0, 37}, {1366, 640}},
        // Bounds the display server leaves open (no monitor known yet).
        ScreenCase{"unbounded", {INT_MAX, INT_MAX}, {2, 24}, {1440, 900}},
        ScreenCase{"no_room_at_all", {0, 0}, {0, 0}, {1024, 640}}),
    [](const testing::TestParamInfo<ScreenCase>& param) { return param.param.name; });

// The decoration is larger than the bounds, so the room is 10 - 20 = -10 on each side. With no
// minimum to fall back on, the result must still be a size of at least 1 by 1.
TEST(FitInnerSizeWithoutMinimum, NeverBelowOnePixel) {
    EXPECT_EQ(fw::fit_inner_size(configured_size, std::nullopt, Size{.width = 10, .height = 10},
                                 Size{.width = 20, .height = 20}),
              (Size{.width = 1, .height = 1}));
}

// The room here is 1364 by 744, more than the wanted 1100 by 700. Fitting only shrinks, so the
// spare room must not enlarge the window.
TEST(FitInnerSizeWithoutMinimum, ASmallerWantedSizeIsKept) {
    EXPECT_EQ(fw::fit_inner_size(Size{.width = 1100, .height = 700}, minimum_size,
                                 Size{.width = 1366, .height = 768}, Size{.width = 2, .height = 24}),
              (Size{.width = 1100, .height = 700}));
}

}  // namespace
