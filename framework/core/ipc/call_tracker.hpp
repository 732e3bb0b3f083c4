#pragma once
// The calls a webview's pages have open. The bridge endpoint tracks every call as it takes it in, so every
// answer passes through here: when the page's web process ends, load recovery asks the tracker to reject each
// call still open, and the answer its command gives later finds nothing and is dropped. A call is settled
// exactly once either way, and a reloaded page never receives an answer meant for the page that went away.
// Answers may come from any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "framework/core/ipc/page_call.hpp"

namespace fw {

inline constexpr std::string_view page_gone_text = "page bridge: the page's web process ended";

class CallTracker : public std::enable_shared_from_this<CallTracker> {
  public:
    [[nodiscard]] static std::shared_ptr<CallTracker> create() {
        return std::shared_ptr<CallTracker>(new CallTracker);
    }

    // Routes a call's answer through this tracker; the call is open until it is settled.
    void track(Responder& responder);
    // Rejects every open call with page_gone_text; returns how many there were.
    std::size_t reject_open();

    [[nodiscard]] std::size_t open() const;
    // Answers that came after their call had been rejected, and were dropped.
    [[nodiscard]] std::size_t late_answers() const;

  private:
    CallTracker() = default;
    void settle(std::uint64_t id, Answer answer);

    mutable std::mutex mutex_;
    std::uint64_t next_id_ = 0;
    std::size_t late_answers_ = 0;
    std::unordered_map<std::uint64_t, Responder> open_;
};

}  // namespace fw
