#pragma once
// The notification plugin: native notifications for the page. Answers "notify", "request_permission" and
// "is_permission_granted" (every other name of the plugin is not found) and places the notification
// shim into every page. Delivery goes through the Notifier the backend manages; clicking a notification
// brings the main window forward.

#include "framework/core/app/plugin.hpp"

namespace fw::plugins {

[[nodiscard]] Plugin notification();

}  // namespace fw::plugins
