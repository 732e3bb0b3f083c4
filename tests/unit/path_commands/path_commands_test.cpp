// The `path` plugin's commands: argument keys, answers and errors, with a fixed base directory and working
// directory; and the plugin's table, which declares exactly these names.

#include "framework/core/path_commands/path_commands.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "framework/core/app/commands/core_commands.hpp"
#include "tests/support/answers.hpp"
#include "tests/support/decoded_call.hpp"

namespace {

using fw::Answer;
using fw::Json;

// One call with the full answer expected, either a value or an error, so both outcomes share a
// table.
struct CommandCase {
    std::string_view command;
    Json args;
    Answer answer;
};

using fw::testing::error;

// Fixed directories make the answers independent of the machine and user running the test. Only
// appConfig is known; another name gives an error, which lets the table check that a failed lookup
// reaches the caller.
fw::PathCommandContext context() {
    return {
        .base_directory = [](std::string_view name) -> std::expected<std::string, std::string> {
            if (name == "appConfig") {
                return "/home/u/.config/app.brivant.desktop";
            }
            return std::unexpected("unknown base directory " + std::string(name));
        },
        .current_directory = []() -> std::expected<std::string, std::string> { return "/work/dir"; },
    };
}

// Each command's function by the name the plugin declares it under.
constexpr std::pair<std::string_view, fw::PathCommand> operations[] = {
    {"basename", fw::basename_command}, {"dirname", fw::dirname_command},
    {"extname", fw::extname_command},   {"is_absolute", fw::is_absolute_command},
    {"join", fw::join_command},         {"normalize", fw::normalize_command},
    {"resolve", fw::resolve_command},   {"resolve_directory", fw::resolve_directory_command},
};

// Calls the command's function directly, without the application's pipeline, and turns its result
// into an Answer that can be compared with the table.
Answer run(std::string_view command, Json args) {
    const auto call = fw::testing::decoded_call("plugin:path|" + std::string(command), std::move(args));
    // The command must be one of the names in operations, since the entry found is used directly.
    const auto found =
        std::ranges::find(operations, command, &std::pair<std::string_view, fw::PathCommand>::first);
    auto result = found->second(fw::ipc::Args(call), context());
    if (!result) {
        // The function reports its error as plain text, while an Answer carries JSON on both
        // sides, so the text is wrapped first.
        return std::unexpected(Json(std::move(result.error())));
    }
    return Answer(std::move(*result));
}

TEST(PathCommands, AnswersEachCommand) {
    // In the join row "b" and ".." cancel out, which leaves a/c. Normalizing keeps the trailing
    // slash, and a null ext counts as no ext. Resolving x and y starts from the fixed working
    // directory, as neither is absolute. In resolve_directory the path is placed below the base
    // even though it begins with a slash: /sub/./file.txt does not replace the base, and its "."
    // is dropped.
    const CommandCase cases[] = {
        {"basename", Json{{"path", "/a/b.txt"}}, Answer(Json("b.txt"))},
        {"basename", Json{{"path", "/a/b.txt"}, {"ext", ".txt"}}, Answer(Json("b"))},
        {"basename", Json{{"path", "/a/b.txt"}, {"ext", nullptr}}, Answer(Json("b.txt"))},
        {"dirname", Json{{"path", "/a/b.txt"}}, Answer(Json("/a"))},
        {"extname", Json{{"path", "/a/b.txt"}}, Answer(Json(".txt"))},
        {"is_absolute", Json{{"path", "/a"}}, Answer(Json(true))},
        {"is_absolute", Json{{"path", "a"}}, Answer(Json(false))},
        {"join", Json{{"paths", {"a", "b", "../c"}}}, Answer(Json("a/c"))},
        {"normalize", Json{{"path", "/a/./b/../c/"}}, Answer(Json("/a/c/"))},
        {"resolve", Json{{"paths", {"x", "y"}}}, Answer(Json("/work/dir/x/y"))},
        {"resolve_directory", Json{{"directory", "appConfig"}},
         Answer(Json("/home/u/.config/app.brivant.desktop"))},
        {"resolve_directory", Json{{"directory", "appConfig"}, {"path", "/sub/./file.txt"}},
         Answer(Json("/home/u/.config/app.brivant.desktop/sub/file.txt"))},
        {"resolve_directory", Json{{"directory", "nowhere"}}, error("unknown base directory nowhere")},
        {"dirname", Json::object(),
         error("invalid args `path` for command `dirname`: command dirname missing required key path")},
        {"join", Json{{"paths", "a"}},
         error("invalid args `paths` for command `join`: [json.exception.type_error.302] type must be array, "
               "but is "
               "string")},
        {"basename", Json{{"path", "a"}, {"ext", 1}},
         error("invalid args `ext` for command `basename`: [json.exception.type_error.302] type must be "
               "string, but "
               "is number")},
    };
    for (const CommandCase& c : cases) {
        // The arguments are printed too, because several rows share one command name.
        EXPECT_EQ(run(c.command, c.args), c.answer) << c.command << " " << c.args.dump();
    }
}

TEST(PathCommands, ThePluginDeclaresExactlyTheseCommands) {
    const fw::CommandTable table = fw::path_commands();
    // Together with the lookups below this proves an exact match: the names in operations are
    // distinct, so equal sizes leave no room for an extra command. A new command therefore needs
    // an entry in operations as well.
    ASSERT_EQ(table.size(), std::size(operations));
    for (const auto& [name, operation] : operations) {
        const fw::Command* command = fw::find_command(table, name);
        // Stops the test before a null command is read on the next line.
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->runs_on, fw::RunsOn::main) << name;
    }
    // Names outside the table give null: one that is no path command, and one that differs only in
    // case.
    EXPECT_EQ(fw::find_command(table, "set_title"), nullptr);
    EXPECT_EQ(fw::find_command(table, "Basename"), nullptr);
}

}  // namespace
