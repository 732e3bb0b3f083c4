#pragma once
// Trace for the end-to-end tests: "brivant-trace: <event>" lines on standard error. Only test builds
// carry it, and only when BRIVANT_TEST_TRACE=1 is set; otherwise every call is a no-op. Events:
// plugin-init <name>, window-created <label>, setup-hook, load-finished <url> (main frame of the main
// webview), navigation <url> and navigation new-window <url> (each request put to the navigation hooks),
// window-present <label> [<activation token>] (a window brought forward by a click or a handed-over link).
// spell-checking <dictionaries> (once the first page has loaded), context-menu <items> (each menu as
// offered).

#include <string_view>

namespace fw {

class Trace {
  public:
    // Reads BRIVANT_TEST_TRACE once (always off in release builds).
    [[nodiscard]] static Trace from_environment() noexcept;

    [[nodiscard]] bool enabled() const noexcept { return enabled_; }
    void line(std::string_view event) const noexcept;
    void line(std::string_view event, std::string_view detail) const noexcept;

  private:
    bool enabled_ = false;
};

}  // namespace fw
