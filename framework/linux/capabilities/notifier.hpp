#pragma once
// The desktop notifier this backend supplies: the notification server on the session bus, or GIO's portal
// route when the shell runs inside a sandbox.

#include <gio/gio.h>

#include <memory>

#include "framework/core/capabilities/notifier.hpp"

namespace fw::gtk {

[[nodiscard]] std::shared_ptr<Notifier> make_notifier(GApplication* application);

}  // namespace fw::gtk
