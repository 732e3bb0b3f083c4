#pragma once
// For the backend's unit tests: turns the default main context (as the GTK main loop does) until `done` or a
// generous deadline, and says whether `done` came.

#include <glib.h>

#include <thread>

namespace fw::testing {

template <class Pred>
bool iterate_until(Pred done) {
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < deadline) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::yield();
    }
    return done();
}

}  // namespace fw::testing
