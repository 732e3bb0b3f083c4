#pragma once
// Spell checking in editable fields, as the desktop's own text fields do: in the user's languages (LANGUAGE,
// then LC_ALL, LC_MESSAGES or LANG) with the system's hunspell dictionaries, through the engine's checker
// (enchant).

#include <webkit/webkit.h>

#include "framework/core/app/trace.hpp"
#include "framework/core/tasks/task_runtime.hpp"

namespace fw::gtk {

// Turns spell checking on for every webview of `context` with the dictionaries that serve the user's
// languages; a language with no installed dictionary is left out. The engine reads and indexes each
// dictionary in one synchronous step (a large one takes from a third of a second to two seconds), so the
// installed dictionaries are listed and handed to the engine on a worker of `tasks`; checking is turned on
// back on the main thread once they are in. While checking is off the engine reads its checker's list of
// dictionaries only for a context menu's spelling suggestions, and that list, empty before, is replaced in
// one assignment at the end of the load. Trace, once checking is on: spell-checking <dictionaries,
// comma-separated>.
void enable_spell_checking(WebKitWebContext* context, TaskRuntime& tasks, const Trace& trace);

}  // namespace fw::gtk
