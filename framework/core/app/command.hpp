#pragma once
// A page command as its plugin (or the shell) declares it: a name, where it runs, and a handler that takes
// the application and the call and gives the answer. Plugins list their commands in a table; the call
// pipeline (call_pipeline.hpp) looks a granted call up there, runs the handler where it is declared to run
// and answers the page on the main thread.

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "framework/core/ipc/args.hpp"
#include "framework/core/ipc/page_call.hpp"

namespace fw {

class AppHandle;

// Where a command's handler runs.
enum class RunsOn {
    main,    // the main thread: windows, webviews, dialogs; work that does not grow with the call
    worker,  // a task worker: work that grows with the call or waits on the disk
    serial,  // a task worker, one such call after the other in call order (a free name, then its file)
};

// An answer a main-thread handler gives later (when a dialog closes, say), exactly once, on the main thread.
// Dropped without an answer, it rejects the call.
class LaterAnswer {
  public:
    explicit LaterAnswer(Responder responder) noexcept : responder_(std::move(responder)) {}
    void give(CommandResult result) {
        if (result) {
            responder_.resolve(std::move(*result));
        } else {
            responder_.reject(std::move(result.error()));
        }
    }

  private:
    Responder responder_;
};

// What a handler that took its LaterAnswer returns.
struct AnsweredLater {};

// A handler's answer: the value or error text now, or word that it answers later.
using CommandAnswer = std::variant<CommandResult, AnsweredLater>;

// The call as a handler sees it: its arguments, who made it, and the means to answer later.
class CommandCall {
  public:
    // `call`'s body is decoded.
    explicit CommandCall(PageCall& call) noexcept : call_(call), args_(call) {}
    CommandCall(const CommandCall&) = delete;
    CommandCall& operator=(const CommandCall&) = delete;

    [[nodiscard]] const ipc::Args& args() const noexcept { return args_; }
    [[nodiscard]] const CallerInfo& caller() const noexcept { return call_.caller; }
    // Takes the answer out of the pipeline's hands; the handler then returns AnsweredLater{}. Main-thread
    // commands only.
    [[nodiscard]] LaterAnswer answer_later() noexcept { return LaterAnswer(std::move(call_.responder)); }

  private:
    PageCall& call_;
    ipc::Args args_;
};

using CommandHandler = CommandAnswer (*)(const AppHandle& app, CommandCall& call);

struct Command {
    std::string_view name;  // the part after "plugin:<plugin>|", or the shell's bare command name
    RunsOn runs_on = RunsOn::main;
    CommandHandler handler = nullptr;
};

// A plugin's (or the shell's) commands, declared as a static array.
using CommandTable = std::span<const Command>;

[[nodiscard]] inline const Command* find_command(CommandTable table, std::string_view name) noexcept {
    const auto found = std::ranges::find(table, name, &Command::name);
    return found == table.end() ? nullptr : &*found;
}

}  // namespace fw
