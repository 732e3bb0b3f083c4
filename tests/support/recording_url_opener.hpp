#pragma once
// A UrlOpener for unit tests: records every URL it is asked to open and answers each launch with a
// success, or with `failure` when one is set (as a system without a handler would).

#include <optional>
#include <string>
#include <vector>

#include "framework/core/capabilities/url_opener.hpp"

namespace fw::testing {

class RecordingUrlOpener final : public UrlOpener {
  public:
    void open_url(std::string_view url, Done done) override {
        opened.emplace_back(url);
        if (!done) {
            return;
        }
        if (failure) {
            done(std::unexpected(*failure));
        } else {
            done({});
        }
    }

    std::vector<std::string> opened;
    std::optional<std::string> failure;
};

}  // namespace fw::testing
