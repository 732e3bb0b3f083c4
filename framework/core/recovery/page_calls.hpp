#pragma once
// The calls a webview's pages have in flight. Every call's answer passes through here, so when the page's web
// process ends, each call still open is rejected at once, and the answer its command gives later finds
// nothing and is dropped: a call is answered exactly once either way, and a reloaded page never receives an
// answer meant for the page that went away. Answers may come from any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "framework/core/ipc/invoke.hpp"

namespace fw {

inline constexpr std::string_view page_gone_text = "page bridge: the page's web process ended";

class PageCalls : public std::enable_shared_from_this<PageCalls> {
  public:
    [[nodiscard]] static std::shared_ptr<PageCalls> create() { return std::shared_ptr<PageCalls>(new PageCalls); }

    // Routes a call's answer through this tracker; the call is open until it is answered.
    void track(Responder& responder);
    void track(Invoke& call) { track(call.responder); }
    // Rejects every open call with page_gone_text; returns how many there were.
    std::size_t reject_open();

    [[nodiscard]] std::size_t open() const;
    // Answers that came after their call had been rejected, and were dropped.
    [[nodiscard]] std::size_t late_answers() const;

  private:
    PageCalls() = default;
    void settle(std::uint64_t id, Answer answer);

    mutable std::mutex mutex_;
    std::uint64_t next_id_ = 0;
    std::size_t late_answers_ = 0;
    std::unordered_map<std::uint64_t, Responder> open_;
};

}  // namespace fw
