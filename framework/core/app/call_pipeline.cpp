#include "framework/core/app/call_pipeline.hpp"

#include <fmt/format.h>

#include <expected>
#include <optional>
#include <utility>

#include "framework/core/app/app_core.hpp"
#include "framework/core/app/app_handle.hpp"
#include "framework/core/ipc/call_body.hpp"
#include "framework/core/url/url.hpp"

namespace fw {

std::string not_allowed_text(std::string_view command) {
    return fmt::format("Command {} not allowed by ACL", command);
}

std::string plugin_not_found_text(std::string_view plugin) {
    return fmt::format("plugin {} not found", plugin);
}

std::string command_not_found_text(std::string_view command) {
    return fmt::format("Command {} not found", command);
}

CallPipeline::CallPipeline(const std::shared_ptr<AppCore>& core)
    : core_(core), authority_(core->context.permissions) {}

// --- 1. Judge by name and caller, before the body is looked at: a refused call costs next to nothing -------

acl::Verdict judge_call(const acl::Authority& authority, std::string_view command,
                        const CallerInfo& caller) noexcept {
    // The frame URL is parsed here, from the engine's report, never from text the page supplies; a URL that
    // does not parse matches no remote pattern.
    std::optional<Url> url;
    if (caller.page_kind == PageKind::remote) {
        if (auto parsed = parse_url(caller.frame_url)) {
            url = std::move(*parsed);
        }
    }
    return authority.judge(acl::Request{
        .command = command,
        .window_label = caller.window_label,
        .webview_label = caller.webview_label,
        .page = PageOrigin{.kind = caller.page_kind, .url = url ? &*url : nullptr},
    });
}

void CallPipeline::receive(PageCall call) {
    if (!judge_call(authority_, call.address.name(), call.caller).proceeds()) {
        call.responder.reject(not_allowed_text(call.address.name()));
        return;  // the body goes unread
    }
    run_granted(std::move(call));
}

// --- 2. Look the command up: an unknown plugin or command is answered "not found", its body unread ---------

namespace {

// "plugin:<name>|<command>" in that plugin's table, a bare name in the shell's.
std::expected<const Command*, std::string> look_up(const AppCore& core, const ipc::CommandAddress& address) {
    CommandTable table = core.shell_commands;
    if (address.is_plugin()) {
        const Plugin* plugin = core.plugin(address.plugin());
        if (plugin == nullptr) {
            return std::unexpected(plugin_not_found_text(address.plugin()));
        }
        table = plugin->commands;
    }
    if (const Command* command = find_command(table, address.command())) {
        return command;
    }
    return std::unexpected(command_not_found_text(address.command()));
}

}  // namespace

void CallPipeline::run_granted(PageCall call) {
    const auto core = core_.lock();
    if (!core) {
        return;  // shutting down: the dropped call rejects
    }
    const auto command = look_up(*core, call.address);
    if (!command) {
        call.responder.reject(command.error());
        return;  // the body goes unread
    }
    read(std::move(call), **command);
}

// --- 3. Read the body: a small one here, a large one on the body-reading worker ----------------------------

namespace {

// A body that cannot be fetched (memory ran out) is an unreadable one: the call still gets its answer, and
// the calls after it are not held up.
DecodedBody read_body_safely(ipc::BodySource& source) noexcept {
    try {
        return ipc::read_body(source);
    } catch (...) {
        return DecodedBody{.value = UnreadableBody{ipc::unreadable_body_text()}};
    }
}

}  // namespace

// A call whose command is found, waiting for its body, in the order calls arrived.
struct CallPipeline::Waiting {
    PageCall call;
    const Command* command = nullptr;
    bool large_body = false;
    bool in_order = false;  // addressed to a serial command: waits for the earlier ones
    bool ready = false;     // its body is decoded
};

void CallPipeline::read(PageCall call, const Command& command) {
    const auto core = core_.lock();
    if (!core) {
        return;
    }
    auto* unread = std::get_if<UnreadBody>(&call.body);
    const bool large_body = unread != nullptr && (*unread)->size() > main_thread_body_limit;
    const bool in_order = command.runs_on == RunsOn::serial;
    auto waiting = std::make_shared<Waiting>(Waiting{
        .call = std::move(call), .command = &command, .large_body = large_body, .in_order = in_order});
    if (in_order) {
        in_order_.push_back(waiting);
    }
    if (!large_body) {
        if (auto* source = std::get_if<UnreadBody>(&waiting->call.body)) {
            waiting->call.body = read_body_safely(**source);
        }
        body_read(waiting);
        return;
    }
    auto source = std::get<UnreadBody>(std::move(waiting->call.body));
    core->body_reading.spawn([source = std::move(source)] { return read_body_safely(*source); },
                             [weak = core_, waiting](DecodedBody body) {
                                 waiting->call.body = std::move(body);
                                 if (const auto alive = weak.lock()) {
                                     alive->calls->body_read(waiting);
                                 }
                             });
}

// --- 4. Wait in order: calls to serial commands go on in the order they arrived ----------------------------

// A call whose body is read goes on at once, unless its command is serial: a small one never overtakes a
// large one still being read (two saves take their free names in call order). Other calls are not held up by
// them.
void CallPipeline::body_read(const std::shared_ptr<Waiting>& waiting) {
    waiting->ready = true;
    if (!waiting->in_order) {
        run(*waiting->command, std::move(waiting->call), waiting->large_body);
        return;
    }
    if (running_in_order_) {
        return;  // the loop below is already taking them
    }
    running_in_order_ = true;
    while (!in_order_.empty() && in_order_.front()->ready) {
        const auto next = std::move(in_order_.front());
        in_order_.pop_front();
        run(*next->command, std::move(next->call), next->large_body);
    }
    running_in_order_ = false;
}

// --- 5. Run the handler where its command is declared to run -----------------------------------------------

namespace {

// Runs the handler; one that throws leaves its call unsettled, and the dropped responder rejects it.
std::optional<CommandAnswer> run_handler(const Command& command, const AppHandle& app,
                                         PageCall& call) noexcept {
    try {
        CommandCall view(call);
        return command.handler(app, view);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

void CallPipeline::run(const Command& command, PageCall call, bool large_body) {
    if (command.runs_on == RunsOn::main) {
        run_on_main(command, std::move(call), large_body);
    } else {
        run_on_worker(command, std::move(call));
    }
}

// A main-thread command's call is settled here on the main thread, or later through its LaterAnswer.
void CallPipeline::run_on_main(const Command& command, PageCall call, bool large_body) {
    const auto core = core_.lock();
    if (!core) {
        return;
    }
    const AppHandle app(core);
    if (auto answer = run_handler(command, app, call)) {
        settle(call.responder, std::move(*answer));
    }
    if (large_body) {
        // A large value can take as long to free as to read: not here.
        core->body_reading.spawn(
            [left = std::move(call)]() mutable { [[maybe_unused]] const auto freed = std::move(left); });
    }
}

// A worker or serial command runs on a task worker with the call; its answer comes back to the main thread.
// The worker holds the application only while the handler runs and hands that reference to the main thread
// with the answer, so a worker never drops the last reference to the application whose workers it is one of.
void CallPipeline::run_on_worker(const Command& command, PageCall call) {
    const auto core = core_.lock();
    if (!core) {
        return;
    }
    struct Outcome {
        std::shared_ptr<AppCore> app;
        std::optional<CommandAnswer> answer;
    };
    auto work = [weak = core_, &command, call = std::move(call)]() mutable {
        Outcome outcome{.app = weak.lock(), .answer = std::nullopt};
        if (outcome.app) {
            outcome.answer = run_handler(command, AppHandle(outcome.app), call);
        }
        return std::pair(std::move(outcome), std::move(call.responder));
    };
    auto done = [](std::pair<Outcome, Responder> finished) {
        auto& [outcome, responder] = finished;
        // The application goes first: whoever waits for the answer may be about to let it go.
        outcome.app.reset();
        if (outcome.answer) {
            settle(responder, std::move(*outcome.answer));
        }
    };
    if (command.runs_on == RunsOn::serial) {
        core->tasks.spawn_serial(std::move(work), std::move(done));
    } else {
        core->tasks.spawn(std::move(work), std::move(done));
    }
}

// --- 6. Settle on the main thread --------------------------------------------------------------------------

// The answer a handler gave now; nothing when it took its LaterAnswer.
void CallPipeline::settle(Responder& responder, CommandAnswer answer) {
    if (auto* result = std::get_if<CommandResult>(&answer)) {
        if (*result) {
            responder.resolve(std::move(**result));
        } else {
            responder.reject(std::move(result->error()));
        }
    }
}

}  // namespace fw
