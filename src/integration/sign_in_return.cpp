#include "src/integration/sign_in_return.hpp"

#include "app_config.hpp"
#include "framework/core/app/webview.hpp"

namespace app_lib {
namespace {

// The main window and its webview, when the window exists and the webview labelled "main" is its own.
struct MainWindow {
    fw::Window* window = nullptr;
    fw::Webview* webview = nullptr;
};

MainWindow find_main_window(const fw::AppHandle& app) {
    constexpr std::string_view label = "main";
    fw::Window* window = app.window(label);
    fw::Webview* webview = app.webview(label);
    if (window == nullptr || webview == nullptr || webview->window_label() != label) {
        return {};
    }
    return MainWindow{.window = window, .webview = webview};
}

}  // namespace

std::string sign_in_return_target(std::string_view product_origin, const fw::Url& link) {
    const std::string_view query = link.query().value_or(std::string_view{});
    std::string target;
    target.reserve(product_origin.size() + sign_in_return_path.size() + 1 + query.size());
    target.append(product_origin).append(sign_in_return_path).append("?").append(query);
    return target;
}

void on_sign_in_return(const fw::AppHandle& app, const std::vector<std::string>& urls) {
    if (urls.empty()) {
        return;
    }
    // The deep-link service hands over serialised URLs, so this parse only recovers the query's place.
    const auto link = fw::parse_url(urls.front());
    if (!link) {
        return;
    }
    const MainWindow main = find_main_window(app);
    if (main.window == nullptr) {
        return;
    }
    // The https parse may percent-encode what the link's own parse left alone (an apostrophe in the query).
    if (const auto target = fw::parse_url(sign_in_return_target(generated::product_origin, *link))) {
        main.webview->navigate(*target);
    }
    // Navigation first, then the window comes forward; a hidden or minimised window stays as it is.
    (void)main.window->request_focus();
}

}  // namespace app_lib
