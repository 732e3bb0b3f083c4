#include "framework/linux/content_size.hpp"

namespace fw::gtk {

ContentSize::ContentSize(std::optional<Size> initial, std::optional<Size> minimum) noexcept
    : initial_(initial), minimum_(minimum) {}

ContentSize::~ContentSize() {
    stop_watching();
}

void ContentSize::hold(GtkWidget* content) noexcept {
    stop_watching();
    if (!initial_) {
        request_minimum(content);
        return;
    }
    gtk_widget_set_size_request(content, initial_->width, initial_->height);
    watched_ = GObjectPtr<GtkWidget>::ref(content);
    tick_ = gtk_widget_add_tick_callback(content, on_tick, this, nullptr);
}

void ContentSize::limit_initial(Size fitted) noexcept {
    if (!initial_ || *initial_ == fitted) {
        return;
    }
    initial_ = fitted;
    if (watched_) {
        gtk_widget_set_size_request(watched_.get(), fitted.width, fitted.height);
    }
}

gboolean ContentSize::on_tick(GtkWidget* content, GdkFrameClock* /*clock*/, gpointer self) noexcept {
    // Laid out once: at the configured size, unless the desktop gave the window less (a tiled or maximised
    // window), when holding on to the request would only keep the window from fitting. From now on it may be
    // made smaller, down to the minimum.
    if (gtk_widget_get_width(content) <= 1 || gtk_widget_get_height(content) <= 1) {
        return G_SOURCE_CONTINUE;
    }
    auto* sizing = static_cast<ContentSize*>(self);
    sizing->initial_.reset();
    sizing->request_minimum(content);
    sizing->tick_ = 0;
    sizing->watched_ = {};
    return G_SOURCE_REMOVE;
}

void ContentSize::stop_watching() noexcept {
    if (!watched_) {
        return;
    }
    gtk_widget_remove_tick_callback(watched_.get(), tick_);
    tick_ = 0;
    watched_ = {};
}

void ContentSize::request_minimum(GtkWidget* content) const noexcept {
    if (minimum_) {
        gtk_widget_set_size_request(content, minimum_->width, minimum_->height);
    } else {
        gtk_widget_set_size_request(content, -1, -1);
    }
}

}  // namespace fw::gtk
