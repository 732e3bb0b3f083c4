/*
 * Window corners and size hints in device pixels are checked against inputs in logical pixels. A
 * centred corner is the monitor's origin plus half the leftover space, all times the scale, and a
 * window larger than its monitor stays at the origin.
 */
#include "framework/linux/physical_pixels.hpp"

#include <gtest/gtest.h>

namespace fw::gtk {
namespace {

struct CentringCase {
    const char* what;
    GdkRectangle monitor;  // logical pixels, as GDK reports it
    int width;             // the window, logical pixels
    int height;
    int scale;
    PhysicalPosition corner;  // device pixels
};

// In the row for the second monitor at scale 2, x is (1920 + (1280 - 1024) / 2) * 2 = 4096,
// written as 3840 + 256, and y is (720 - 640) / 2 * 2 = 80.
constexpr CentringCase centring_cases[] = {
    {"scale 1", {0, 0, 1920, 1080}, 1440, 900, 1, {240, 90}},
    {"scale 2: every length doubles", {0, 0, 1920, 1080}, 1440, 900, 2, {480, 180}},
    {"a second monitor to the right", {1920, 0, 2560, 1440}, 1440, 900, 1, {1920 + 560, 270}},
    {"a second monitor to the right, scale 2", {1920, 0, 1280, 720}, 1024, 640, 2, {3840 + 256, 80}},
    {"larger than the monitor: kept at the screen's origin", {0, 0, 1280, 720}, 1440, 900, 1, {0, 0}},
    {"odd leftover: rounded towards the origin", {0, 0, 1025, 641}, 1024, 640, 1, {0, 0}},
};

TEST(PhysicalPixels, CentredOnAMonitor) {
    for (const auto& c : centring_cases) {
        EXPECT_EQ(centred_on(c.monitor, c.width, c.height, c.scale), c.corner) << c.what;
    }
}

TEST(PhysicalPixels, SizeHintsScaleWithTheOutput) {
    EXPECT_EQ(device_pixels(1024, 1), 1024);
    EXPECT_EQ(device_pixels(1024, 2), 2048);
    EXPECT_EQ(device_pixels(-20, 2), -40);
    EXPECT_EQ(physical_size(1024, 640, 2), (PhysicalSize{2048, 1280}));
}

}  // namespace
}  // namespace fw::gtk
