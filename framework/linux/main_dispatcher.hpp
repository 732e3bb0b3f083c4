#pragma once
// Posts jobs onto the default GLib main context (the GTK main loop) from any thread.

#include "framework/core/tasks/main_dispatcher.hpp"

namespace fw::gtk {

class GLibMainDispatcher final : public MainDispatcher {
  public:
    void dispatch(Job job) override;
};

}  // namespace fw::gtk
