#include "framework/core/ipc/call_tracker.hpp"

#include <utility>

namespace fw {

void CallTracker::track(Responder& responder) {
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(mutex_);
        id = next_id_++;
        open_.emplace(id, std::move(responder));
    }
    // The command answers this one; a tracker that is gone (its webview closed) took the page's responder
    // with it, which rejected the call then.
    responder = Responder([weak = weak_from_this(), id](Answer answer) {
        if (const auto calls = weak.lock()) {
            calls->settle(id, std::move(answer));
        }
    });
}

void CallTracker::settle(std::uint64_t id, Answer answer) {
    Responder page;
    {
        const std::lock_guard lock(mutex_);
        const auto it = open_.find(id);
        if (it == open_.end()) {
            ++late_answers_;
            return;
        }
        page = std::move(it->second);
        open_.erase(it);
    }
    // Outside the lock: the page's responder hands the answer to the transport.
    page.settle(std::move(answer));
}

std::size_t CallTracker::reject_open() {
    std::unordered_map<std::uint64_t, Responder> gone;
    {
        const std::lock_guard lock(mutex_);
        gone.swap(open_);
    }
    for (auto& [id, page] : gone) {
        page.reject(std::string(page_gone_text));
    }
    return gone.size();
}

std::size_t CallTracker::open() const {
    const std::lock_guard lock(mutex_);
    return open_.size();
}

std::size_t CallTracker::late_answers() const {
    const std::lock_guard lock(mutex_);
    return late_answers_;
}

}  // namespace fw
