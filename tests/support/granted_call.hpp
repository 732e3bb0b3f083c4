#pragma once
// One granted page call through an application's call pipeline, and its answer: the way unit tests reach
// commands. The call is run as the pipeline runs a call the judge let through, its body already decoded; a
// command declared to run on a worker answers from there (the fake platform's dispatcher runs main-thread
// work where it is handed).

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/app/app_handle.hpp"
#include "tests/support/app_internals.hpp"
#include "tests/support/decoded_call.hpp"

namespace fw::testing {

inline CallerInfo local_main_page() {
    return CallerInfo{.window_label = "main",
                      .webview_label = "main",
                      .frame_url = "brivant://localhost/",
                      .is_main_frame = true,
                      .page_kind = PageKind::local};
}

// The answer of `name` (e.g. "plugin:window|title", or a bare shell command), or nullopt when none came
// within ten seconds.
inline std::optional<Answer> call_granted(const AppHandle& app, std::string name, BodyValue body,
                                          CallerInfo caller = local_main_page(),
                                          ByteAttachments attachments = {}) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto answer = promise->get_future();
    AppInternals::pipeline(app)->run_granted(
        decoded_call(std::move(name), std::move(body), std::move(attachments), std::move(caller),
                     Responder([promise](Answer value) { promise->set_value(std::move(value)); })));
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        return std::nullopt;
    }
    return answer.get();
}

}  // namespace fw::testing
