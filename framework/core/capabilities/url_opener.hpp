#pragma once
// Opening a URL with the system's default handler for it (the default browser for web URLs, the mail
// program for mailto:, ...). The backend supplies the implementation as a managed service; plugins and
// hooks reach it with AppHandle::state<UrlOpener>(); unit tests manage a fake.

#include <expected>
#include <string>
#include <string_view>

#include "framework/core/capabilities/callback.hpp"

namespace fw {

class UrlOpener {
  public:
    // Told, on the main thread, whether the handler could be started; an empty error-free result means
    // the launch was handed to the system, not that the handler has finished or even shown anything.
    using Done = Callback<std::expected<void, std::string>>;

    UrlOpener() = default;
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;
    virtual ~UrlOpener() = default;

    // Starts the default handler of `url` detached and returns at once (main thread); nothing waits for
    // the handler. `done`, unless empty, learns how the launch went.
    virtual void open_url(std::string_view url, Done done) = 0;
};

}  // namespace fw
