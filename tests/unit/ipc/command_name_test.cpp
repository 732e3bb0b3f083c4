#include "framework/core/ipc/command_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct NameCase {
    std::string_view name;
    bool is_plugin;
    std::string_view plugin;
    std::string_view command;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

constexpr NameCase name_cases[] = {
    {"save_download", false, "", "save_download"},
    {"plugin:notification|notify", true, "notification", "notify"},
    {"plugin:deep-link|get_current", true, "deep-link", "get_current"},
    {"plugin:notification", true, "notification", ""},
    {"plugin:notification|", true, "notification", ""},
    {"plugin:notification|notify|extra", true, "notification", "notify"},
    {"plugin:|notify", true, "", "notify"},
    {"plugin:", true, "", ""},
    {"Plugin:notification|notify", false, "", "Plugin:notification|notify"},
    {"", false, "", ""},
};

class CommandName : public testing::TestWithParam<NameCase> {};

TEST_P(CommandName, SplitsPluginAndCommand) {
    const NameCase& c = GetParam();
    const fw::ipc::CommandAddress address{std::string(c.name)};
    EXPECT_EQ(address.name(), c.name);
    EXPECT_EQ(address.is_plugin(), c.is_plugin);
    EXPECT_EQ(address.plugin(), c.plugin);
    EXPECT_EQ(address.command(), c.command);
}

// The address travels with its call from thread to thread: its parts follow the name through moves and copies
// (short names live inside the string object, so parts kept as views would point into the one left behind).
TEST_P(CommandName, PartsFollowTheNameWhenMoved) {
    const NameCase& c = GetParam();
    fw::ipc::CommandAddress moved;
    fw::ipc::CommandAddress copied;
    {
        fw::ipc::CommandAddress original{std::string(c.name)};
        copied = original;
        moved = std::move(original);
        original = fw::ipc::CommandAddress(std::string(64, 'x'));
    }
    for (const auto* address : {&moved, &copied}) {
        EXPECT_EQ(address->name(), c.name);
        EXPECT_EQ(address->plugin(), c.plugin);
        EXPECT_EQ(address->command(), c.command);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandName, testing::ValuesIn(name_cases));

}  // namespace
