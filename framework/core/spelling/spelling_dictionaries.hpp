#pragma once
// The spell-checking dictionaries for the user's languages. The user's languages come in order of preference
// as the locale names them ("sr_RS.UTF-8@latin", "sr_RS", "sr", "en_US", "C": LANGUAGE, then LC_ALL,
// LC_MESSAGES or LANG, each followed by its shorter forms); dictionaries are named by a language and usually
// a region or script
// ("en_US", "sr_RS", "sr_Latn_RS").

#include <span>
#include <string>
#include <vector>

namespace fw::spelling {

// For each language in turn: its own dictionary when one is installed under exactly its name (region
// included); a language named without a region that no dictionary serves yet gets one of that language's
// dictionaries (the one named "ll", else "ll_LL", else the first by name), since loading every regional
// variant would cost time and memory for little. A language no installed dictionary serves is left out. The
// codeset and modifier of a locale name are not part of the language; "C" and "POSIX" name none. No name
// comes twice.
[[nodiscard]] std::vector<std::string> dictionaries_for(std::span<const std::string> languages,
                                                        std::span<const std::string> installed);

}  // namespace fw::spelling
