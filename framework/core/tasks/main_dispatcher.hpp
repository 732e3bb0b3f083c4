#pragma once
// The platform seam through which work gets back onto the main (UI) thread. The backend posts the
// closure to its main loop; it runs there later, never inside dispatch().

#include "framework/core/tasks/unique_function.hpp"

namespace fw {

class MainDispatcher {
  public:
    MainDispatcher() = default;
    MainDispatcher(const MainDispatcher&) = delete;
    MainDispatcher& operator=(const MainDispatcher&) = delete;
    virtual ~MainDispatcher() = default;

    // Thread-safe; may be called from any thread.
    virtual void dispatch(Job job) = 0;
};

}  // namespace fw
