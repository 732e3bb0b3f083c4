#pragma once
// What portable code may ask of a window and of its webview. The backend implements both; they live
// on the main thread and must only be used there.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/url/url.hpp"
#include "framework/core/window/remembered_window.hpp"

namespace fw {

class AppHandle;

// Sizes and positions in physical (device) pixels.
struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

enum class Theme { light, dark };

// A window's state as the window system reports it now.
struct WindowFlags {
    bool fullscreen = false;
    bool maximized = false;
    bool minimized = false;
    bool focused = false;
    bool decorated = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool visible = true;
    bool enabled = true;
    bool always_on_top = false;
};

class Webview {
  public:
    Webview() = default;
    Webview(const Webview&) = delete;
    Webview& operator=(const Webview&) = delete;
    virtual ~Webview() = default;

    [[nodiscard]] virtual const std::string& label() const noexcept = 0;
    [[nodiscard]] virtual const std::string& window_label() const noexcept = 0;
    [[nodiscard]] virtual const AppHandle& app_handle() const noexcept = 0;
    virtual void navigate(const Url& url) = 0;
    // Position relative to the window's content area, and size, of the webview.
    [[nodiscard]] virtual PhysicalPosition position() const = 0;
    [[nodiscard]] virtual PhysicalSize size() const = 0;
    // Hands an application event to the top-level page: `handler` is the number the page registered its
    // callback under, `message` is {event, id, payload}. A page without that handler ignores it.
    virtual void deliver_event(std::uint32_t handler, const std::string& message) = 0;
};

class Window {
  public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() = default;

    [[nodiscard]] virtual const std::string& label() const noexcept = 0;
    [[nodiscard]] virtual std::string title() const = 0;
    // Shows the window and asks the window manager to give it focus.
    virtual void present() = 0;
    // The same on behalf of another program the user just acted in (a notification that was clicked), which
    // handed over `activation_token` so the focus may move here; an empty token: that program gave none.
    virtual void present_with_activation_token(std::string_view activation_token) {
        (void)activation_token;
        present();
    }
    // A focus request: a visible, non-minimised window is brought to the front with keyboard focus and the
    // application activated; a hidden or minimised window is left as it is, and the answer says so.
    [[nodiscard]] virtual std::expected<void, std::string> request_focus() = 0;

    [[nodiscard]] virtual PhysicalSize inner_size() const = 0;
    [[nodiscard]] virtual PhysicalSize outer_size() const = 0;
    [[nodiscard]] virtual PhysicalPosition inner_position() const = 0;
    [[nodiscard]] virtual PhysicalPosition outer_position() const = 0;
    [[nodiscard]] virtual double scale_factor() const = 0;
    [[nodiscard]] virtual WindowFlags flags() const = 0;
    [[nodiscard]] virtual Theme theme() const = 0;
    // What the next start restores of this window: how the user left it (its normal inner size, maximised,
    // full screen); absent while there is nothing to remember (it was never shown).
    [[nodiscard]] virtual std::optional<RememberedWindow> to_remember() const { return std::nullopt; }
};

}  // namespace fw
