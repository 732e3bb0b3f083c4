#include "framework/core/app/call_pipeline.hpp"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "framework/core/app/app_core.hpp"
#include "framework/core/app/app_handle.hpp"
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

namespace {

// The answer a handler gave now; nothing when it took its LaterAnswer.
void answer(Responder& responder, CommandReply reply) {
    if (auto* result = std::get_if<CommandResult>(&reply)) {
        if (*result) {
            responder.resolve(std::move(**result));
        } else {
            responder.reject(std::move(result->error()));
        }
    }
}

// Runs the handler; one that throws leaves its call unanswered, and the dropped responder rejects it.
std::optional<CommandReply> run_handler(const Command& command, const AppHandle& app, Invoke& call) noexcept {
    try {
        CommandCall view(call);
        return command.handler(app, view);
    } catch (...) {
        return std::nullopt;
    }
}

// A body that cannot be taken in (memory ran out) is an unreadable one: the call still gets its answer, and
// the calls after it are not held up.
ipc::DecodedBody read_body_safely(ipc::BodySource& source) noexcept {
    try {
        return ipc::read_body(source);
    } catch (...) {
        return ipc::DecodedBody{.body = UnreadableBody{ipc::unreadable_body_text()}, .attachments = {}};
    }
}

// The command a call is addressed to: "plugin:<name>|<command>" in that plugin's table, a bare name in the
// shell's; the "not found" text when there is none.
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

// A granted call waiting for its body, in the order calls arrived.
struct CallPipeline::Arrival {
    Invoke call;
    std::expected<const Command*, std::string> command;  // looked up once, as the call arrives
    bool large_body = false;
    bool in_order = false;  // addressed to a serial command: waits for the earlier ones
    bool ready = false;     // its body is read
};

CallPipeline::CallPipeline(const std::shared_ptr<AppCore>& core)
    : core_(core), authority_(core->context.permissions) {}

// 1. Track: the call's Responder answers exactly once; dropped unanswered anywhere below, it rejects.
// 2. Judge by name and caller, before the body is looked at; a refused call costs next to nothing.
// 3. Read the body: a small one here, a large one on the body-reading worker.
void CallPipeline::receive(ipc::IncomingCall call) {
    if (!judge_call(authority_, call.address.name(), call.caller).proceeds()) {
        call.responder.reject(not_allowed_text(call.address.name()));
        return;  // the body goes unread
    }
    const auto core = core_.lock();
    if (!core) {
        return;  // shutting down: the dropped call rejects
    }
    auto command = look_up(*core, call.address);
    const bool in_order = command && (*command)->runs_on == RunsOn::serial;
    auto arrival = std::make_shared<Arrival>(Arrival{
        .call = Invoke{.address = std::move(call.address),
                       .body = Json(nullptr),
                       .caller = std::move(call.caller),
                       .responder = std::move(call.responder)},
        .command = std::move(command),
        .large_body = call.body->size() > main_thread_body_limit,
        .in_order = in_order,
    });
    if (arrival->in_order) {
        in_order_.push_back(arrival);
    }
    if (!arrival->large_body) {
        auto body = read_body_safely(*call.body);
        arrival->call.body = std::move(body.body);
        arrival->call.attachments = std::move(body.attachments);
        body_read(arrival);
        return;
    }
    core->body_reading.spawn([source = std::move(call.body)] { return read_body_safely(*source); },
                             [weak = core_, arrival](ipc::DecodedBody body) {
                                 arrival->call.body = std::move(body.body);
                                 arrival->call.attachments = std::move(body.attachments);
                                 if (const auto alive = weak.lock()) {
                                     alive->calls->body_read(arrival);
                                 }
                             });
}

void CallPipeline::run_granted(Invoke call) {
    if (const auto core = core_.lock()) {
        const auto command = look_up(*core, call.address);
        dispatch(std::move(call), command, false);
    }
}

// A call whose body is read goes on at once, unless its command is serial: serial calls go on in the order
// they arrived, so a small one never overtakes a large one still being read (two saves take their free names
// in call order). Other calls are not held up by them.
void CallPipeline::body_read(const std::shared_ptr<Arrival>& arrival) {
    arrival->ready = true;
    if (!arrival->in_order) {
        dispatch(std::move(arrival->call), arrival->command, arrival->large_body);
        return;
    }
    if (running_in_order_) {
        return;  // the loop below is already taking them
    }
    running_in_order_ = true;
    while (!in_order_.empty() && in_order_.front()->ready) {
        const auto next = std::move(in_order_.front());
        in_order_.pop_front();
        dispatch(std::move(next->call), next->command, next->large_body);
    }
    running_in_order_ = false;
}

// 4. The command looked up as the call arrived (plugin's table or the shell's); "not found" texts when there
// is none.
void CallPipeline::dispatch(Invoke call, const std::expected<const Command*, std::string>& command,
                            bool large_body) {
    if (!command) {
        call.responder.reject(command.error());
        return;
    }
    // 5. Run it where it is declared to run.
    if ((*command)->runs_on == RunsOn::main) {
        run_on_main(**command, std::move(call), large_body);
    } else {
        run_on_worker(**command, std::move(call));
    }
}

// 6. Answer on the main thread (a main-thread command answers here, or later through its LaterAnswer).
void CallPipeline::run_on_main(const Command& command, Invoke call, bool large_body) {
    const auto core = core_.lock();
    if (!core) {
        return;
    }
    const AppHandle app(core);
    if (auto reply = run_handler(command, app, call)) {
        answer(call.responder, std::move(*reply));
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
void CallPipeline::run_on_worker(const Command& command, Invoke call) {
    const auto core = core_.lock();
    if (!core) {
        return;
    }
    struct Outcome {
        std::shared_ptr<AppCore> app;
        std::optional<CommandReply> reply;
    };
    auto work = [weak = core_, &command, call = std::move(call)]() mutable {
        Outcome outcome{.app = weak.lock(), .reply = std::nullopt};
        if (outcome.app) {
            outcome.reply = run_handler(command, AppHandle(outcome.app), call);
        }
        return std::pair(std::move(outcome), std::move(call.responder));
    };
    auto done = [](std::pair<Outcome, Responder> finished) {
        auto& [outcome, responder] = finished;
        // The application goes first: whoever waits for the answer may be about to let it go.
        outcome.app.reset();
        if (outcome.reply) {
            answer(responder, std::move(*outcome.reply));
        }
    };
    if (command.runs_on == RunsOn::serial) {
        core->tasks.spawn_serial(std::move(work), std::move(done));
    } else {
        core->tasks.spawn(std::move(work), std::move(done));
    }
}

acl::Verdict judge_call(const acl::Authority& authority, std::string_view command,
                        const CallerInfo& caller) noexcept {
    // The frame URL is parsed here, from the transport's report, never from text the page supplies; a URL
    // that does not parse matches no remote pattern.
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

}  // namespace fw
