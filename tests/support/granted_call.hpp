#pragma once
// One granted page call through an application's call pipeline, and its answer: the way unit tests reach
// commands. The call is run as the pipeline runs a judged call whose body is read; a command declared to run
// on a worker answers from there (the fake platform's dispatcher runs main-thread work where it is handed).

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/app/app_handle.hpp"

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
inline std::optional<Answer> call_granted(const AppHandle& app, std::string name, InvokeBody body,
                                          CallerInfo caller = local_main_page(),
                                          ByteAttachments attachments = {}) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto answer = promise->get_future();
    app.run_granted(
        Invoke{.address = ipc::CommandAddress(std::move(name)),
               .body = std::move(body),
               .caller = std::move(caller),
               .responder = Responder([promise](Answer value) { promise->set_value(std::move(value)); }),
               .attachments = std::move(attachments)});
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        return std::nullopt;
    }
    return answer.get();
}

}  // namespace fw::testing
