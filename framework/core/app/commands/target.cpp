#include "framework/core/app/commands/target.hpp"

#include "framework/core/app/app_handle.hpp"
#include "framework/core/ipc/args.hpp"

namespace fw {
namespace {

// The label the call's optional `label` argument gives, else `own`.
[[nodiscard]] std::expected<std::string, std::string> target_label(const Invoke& call,
                                                                   const std::string& own) {
    const ipc::Args args(call);
    auto label = args.get_optional<std::string>("label");
    if (!label) {
        return std::unexpected(std::move(label.error()));
    }
    return label->value_or(own);
}

}  // namespace

std::expected<const Window*, std::string> target_window(const AppHandle& app, const Invoke& call) {
    auto label = target_label(call, call.caller.window_label);
    if (!label) {
        return std::unexpected(std::move(label.error()));
    }
    if (const Window* window = app.window(*label)) {
        return window;
    }
    return std::unexpected(std::string("window not found"));
}

std::expected<const Webview*, std::string> target_webview(const AppHandle& app, const Invoke& call) {
    auto label = target_label(call, call.caller.webview_label);
    if (!label) {
        return std::unexpected(std::move(label.error()));
    }
    if (const Webview* webview = app.webview(*label)) {
        return webview;
    }
    return std::unexpected(std::string("webview not found"));
}

Json size_json(PhysicalSize size) {
    return Json{{"width", size.width}, {"height", size.height}};
}

Json position_json(PhysicalPosition position) {
    return Json{{"x", position.x}, {"y", position.y}};
}

}  // namespace fw
