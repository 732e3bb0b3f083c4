#pragma once
// The one path every page call takes, from the transport to its answer (call_pipeline.cpp reads top to
// bottom in this order): track it (exactly one answer) → judge it by name and caller → read its body → look
// its command up → run it where the command is declared to run → answer on the main thread.

#include <cstddef>
#include <deque>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/acl/authority.hpp"
#include "framework/core/app/command.hpp"
#include "framework/core/ipc/call_body.hpp"

namespace fw {

struct AppCore;

[[nodiscard]] std::string not_allowed_text(std::string_view command);
[[nodiscard]] std::string plugin_not_found_text(std::string_view plugin);
[[nodiscard]] std::string command_not_found_text(std::string_view command);

// Bodies up to this size are read on the main thread when their call is granted (well under a millisecond);
// larger ones on the body-reading worker, so no call's body can hold the main thread.
inline constexpr std::size_t main_thread_body_limit = 64 * 1024;

// The permission check of a call by its whole name and its caller, as the pipeline makes it.
[[nodiscard]] acl::Verdict judge_call(const acl::Authority& authority, std::string_view command,
                                      const CallerInfo& caller) noexcept;

class CallPipeline {
  public:
    // `core` owns the pipeline; the pipeline holds it weakly.
    explicit CallPipeline(const std::shared_ptr<AppCore>& core);

    // A call as the transport received it, on the main thread.
    void receive(ipc::IncomingCall call);

    // A call judged and read elsewhere (tests, fuzzers), on the main thread: looked up, run where declared,
    // answered, as receive does after the body is read.
    void run_granted(Invoke call);

  private:
    struct Arrival;
    void body_read(const std::shared_ptr<Arrival>& arrival);
    void dispatch(Invoke call, const std::expected<const Command*, std::string>& command, bool large_body);
    void run_on_main(const Command& command, Invoke call, bool large_body);
    void run_on_worker(const Command& command, Invoke call);

    std::weak_ptr<AppCore> core_;
    acl::Authority authority_;
    // Granted calls to serial commands in the order they arrived, each waiting for its body; they go on in
    // this order.
    std::deque<std::shared_ptr<Arrival>> in_order_;
    bool running_in_order_ = false;
};

}  // namespace fw
