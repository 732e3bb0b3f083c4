#pragma once
// A window and a webview without anything native behind them. Each reports what the test set, and records
// every request made of it, in order, in a list the test owns (when it gives one): "present",
// "token:<activation token>", "focus", "navigate <href>". Events delivered to the page are kept as JSON.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/app/webview.hpp"

namespace fw::testing {

// What a FakeWindow reports of itself.
struct WindowState {
    PhysicalSize inner_size;
    PhysicalSize outer_size;
    PhysicalPosition inner_position;
    PhysicalPosition outer_position;
    double scale_factor = 1.0;
    WindowFlags flags;
    Theme theme = Theme::light;
};

class FakeWindow final : public Window {
  public:
    explicit FakeWindow(std::string label, std::vector<std::string>* log = nullptr, WindowState state = {})
        : label_(std::move(label)), log_(log), state_(state) {}
    const std::string& label() const noexcept override { return label_; }
    std::string title() const override { return "Brivant"; }
    void present() override { record("present"); }
    void present_with_activation_token(std::string_view token) override {
        record("token:" + std::string(token));
    }
    std::expected<void, std::string> request_focus() override {
        record("focus");
        return {};
    }
    PhysicalSize inner_size() const override { return state_.inner_size; }
    PhysicalSize outer_size() const override { return state_.outer_size; }
    PhysicalPosition inner_position() const override { return state_.inner_position; }
    PhysicalPosition outer_position() const override { return state_.outer_position; }
    double scale_factor() const override { return state_.scale_factor; }
    WindowFlags flags() const override { return state_.flags; }
    Theme theme() const override { return state_.theme; }
    std::optional<RememberedWindow> to_remember() const override { return remembered_; }
    // What the window says to remember from now on.
    void remember(RememberedWindow window) { remembered_ = window; }

  private:
    void record(std::string request) {
        if (log_ != nullptr) {
            log_->push_back(std::move(request));
        }
    }

    std::string label_;
    std::vector<std::string>* log_;
    WindowState state_;
    std::optional<RememberedWindow> remembered_;
};

// Where a FakeWebview sits in its window.
struct WebviewPlace {
    PhysicalPosition position;
    PhysicalSize size;
};

class FakeWebview final : public Webview {
  public:
    FakeWebview(std::string label, std::string window_label, AppHandle app,
                std::vector<std::string>* log = nullptr, WebviewPlace place = {})
        : label_(std::move(label)),
          window_label_(std::move(window_label)),
          app_(std::move(app)),
          log_(log),
          place_(place) {}
    const std::string& label() const noexcept override { return label_; }
    const std::string& window_label() const noexcept override { return window_label_; }
    const AppHandle& app_handle() const noexcept override { return app_; }
    void navigate(const Url& url) override {
        if (log_ != nullptr) {
            log_->push_back("navigate " + std::string(url.href()));
        }
    }
    PhysicalPosition position() const override { return place_.position; }
    PhysicalSize size() const override { return place_.size; }
    void deliver_event(std::uint32_t handler, const std::string& message) override {
        delivered.emplace_back(handler, Json::parse(message));
    }

    std::vector<std::pair<std::uint32_t, Json>> delivered;

  private:
    std::string label_;
    std::string window_label_;
    AppHandle app_;
    std::vector<std::string>* log_;
    WebviewPlace place_;
};

}  // namespace fw::testing
