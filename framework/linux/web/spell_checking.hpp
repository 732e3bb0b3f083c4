#pragma once
// Spell checking in editable fields, as the desktop's own text fields do: in the user's languages (LANGUAGE,
// then LC_ALL, LC_MESSAGES or LANG) with the system's hunspell dictionaries, through the engine's checker
// (enchant).

#include <webkit/webkit.h>

#include "framework/core/app/trace.hpp"

namespace fw::gtk {

// Turns spell checking on for every webview of `context` with the dictionaries that serve the user's
// languages; a language with no installed dictionary is left out. Trace: spell-checking <dictionaries,
// comma-separated>.
void enable_spell_checking(WebKitWebContext* context, const Trace& trace);

}  // namespace fw::gtk
