#include "framework/core/plugins/deep_link.hpp"

#include "framework/core/url/url.hpp"

namespace fw::plugins {
namespace {

// One open request as the event's payload: the serialisation of every link that parses, in order; a link
// that does not parse is dropped (the array may end up empty).
Json parsed_links(const std::vector<std::string>& urls) {
    Json links = Json::array();
    for (const auto& text : urls) {
        if (const auto url = parse_url(text)) {
            links.push_back(std::string(url->href()));
        }
    }
    return links;
}

}  // namespace

EventId DeepLink::on_open_url(std::function<void(const std::vector<std::string>&)> handler) const {
    return app_.listen(std::string(deep_link_event), [handler = std::move(handler)](const Event& event) {
        std::vector<std::string> urls;
        if (event.payload.is_array()) {
            for (const auto& url : event.payload) {
                if (url.is_string()) {
                    urls.push_back(url.get<std::string>());
                }
            }
        }
        handler(urls);
    });
}

Plugin deep_link() {
    return Plugin{
        .name = "deep-link",
        .setup = [](AppHandle& app) -> std::expected<void, std::string> {
            app.manage(std::make_shared<DeepLink>(app));
            return {};
        },
        .on_open_urls =
            [](AppHandle& app, const std::vector<std::string>& urls) {
                app.emit(deep_link_event, parsed_links(urls));
            },
    };
}

}  // namespace fw::plugins
