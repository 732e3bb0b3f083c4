// The `path` plugin's commands through the router's handler contract: argument keys, answers and errors.

#include "framework/core/path_commands/path_commands.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using fw::Answer;
using fw::Json;

struct CommandCase {
    std::string_view command;
    Json args;
    Answer answer;
};

Answer error(std::string text) {
    return std::unexpected(Json(std::move(text)));
}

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

std::optional<Answer> run(const fw::ipc::CallHandler& handler, std::string_view command, Json args) {
    std::optional<Answer> answer;
    fw::Invoke call{
        .address = fw::ipc::CommandAddress("plugin:path|" + std::string(command)),
        .body = std::move(args),
        .caller = {},
        .responder = fw::Responder([&answer](Answer value) { answer = std::move(value); }),
    };
    if (!handler(call)) {
        return std::nullopt;
    }
    return answer;
}

TEST(PathCommands, AnswersEachCommand) {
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
    const auto handler = fw::path_command_handler(context());
    for (const CommandCase& c : cases) {
        auto answer = run(handler, c.command, c.args);
        ASSERT_TRUE(answer.has_value()) << c.command;
        EXPECT_EQ(*answer, c.answer) << c.command << " " << c.args.dump();
    }
}

TEST(PathCommands, LeavesUnknownCommandsToTheRouter) {
    const auto handler = fw::path_command_handler(context());
    EXPECT_FALSE(run(handler, "set_title", Json::object()).has_value());
    EXPECT_FALSE(run(handler, "Basename", Json{{"path", "a"}}).has_value());
}

}  // namespace
