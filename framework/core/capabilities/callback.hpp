#pragma once
// How every capability answers: a completion (the folder chosen, the launch done) or a listener (a download
// that ended, a notification clicked) is a move-only callable, always run on the main thread. A capability
// that needs a copy (to call it while the table that keeps it may drop it) holds it in a shared_ptr.

#include "framework/core/tasks/unique_function.hpp"

namespace fw {

template <class... Args>
using Callback = UniqueFunction<void(Args...)>;

}  // namespace fw
