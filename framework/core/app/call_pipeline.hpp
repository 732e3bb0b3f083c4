#pragma once
// The one path every page call takes from the bridge endpoint to its answer; call_pipeline.cpp reads top
// to bottom in this order: 1. judge it by name and caller → 2. look its command up → 3. read its body →
// 4. wait behind earlier calls to serial commands → 5. run it where the command is declared to run →
// 6. settle it on the main thread. A call that stops at 1 or 2 is answered with its body unread. The call
// arrives tracked (bridge endpoint), so it is settled exactly once whatever happens below.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/acl/authority.hpp"
#include "framework/core/app/command.hpp"
#include "framework/core/ipc/page_call.hpp"

namespace fw {

struct AppCore;

[[nodiscard]] std::string not_allowed_text(std::string_view command);
[[nodiscard]] std::string plugin_not_found_text(std::string_view plugin);
[[nodiscard]] std::string command_not_found_text(std::string_view command);

// Bodies up to this size are read on the main thread (well under a millisecond); larger ones on the
// body-reading worker, so no call's body can hold the main thread.
inline constexpr std::size_t main_thread_body_limit = 64 * 1024;

// Step 1, the permission check of a call by its whole name and its caller.
[[nodiscard]] acl::Verdict judge_call(const acl::Authority& authority, std::string_view command,
                                      const CallerInfo& caller) noexcept;

class CallPipeline {
  public:
    // `core` owns the pipeline; the pipeline holds it weakly.
    explicit CallPipeline(const std::shared_ptr<AppCore>& core);

    // A call as the bridge endpoint delivers it, on the main thread: step 1, then run_granted.
    void receive(PageCall call);
    // Steps 2 to 6 for a call the judge let through (main thread). Its body may be unread or, for a call
    // that tests or fuzzers made, already decoded.
    void run_granted(PageCall call);

  private:
    struct Waiting;
    void read(PageCall call, const Command& command);
    void body_read(const std::shared_ptr<Waiting>& waiting);
    void run(const Command& command, PageCall call, bool large_body);
    void run_on_main(const Command& command, PageCall call, bool large_body);
    void run_on_worker(const Command& command, PageCall call);
    static void settle(Responder& responder, CommandAnswer answer);

    std::weak_ptr<AppCore> core_;
    acl::Authority authority_;
    // Calls to serial commands in the order they arrived, each waiting for its body; they go on in this
    // order.
    std::deque<std::shared_ptr<Waiting>> in_order_;
    bool running_in_order_ = false;
};

}  // namespace fw
