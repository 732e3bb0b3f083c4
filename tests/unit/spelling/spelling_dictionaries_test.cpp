#include "framework/core/spelling/spelling_dictionaries.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// What the backend finds of Debian's hunspell-en-us and hunspell-sr: each dictionary file once, under its own
// name, and none whose name the engine cannot ask for.
const Names debian{"en_US", "sr_RS"};

struct Case {
    const char* what;
    Names languages;  // as the locale lists them
    Names installed;
    Names expected;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }
};

class DictionariesFor : public testing::TestWithParam<Case> {};

TEST_P(DictionariesFor, ServeTheUsersLanguagesInOrder) {
    const Case& c = GetParam();
    EXPECT_EQ(fw::spelling::dictionaries_for(c.languages, c.installed), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DictionariesFor,
    testing::Values(
        Case{"LANG=en_US.UTF-8", {"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, debian, {"en_US"}},
        Case{"LANGUAGE=sr:en_US", {"sr", "en_US", "en", "C"}, debian, {"sr_RS", "en_US"}},
        Case{"a bare language takes the first of its dictionaries by name",
             {"sr"},
             {"sr_ME", "sr_RS"},
             {"sr_ME"}},
        Case{"the region's own dictionary is preferred for a bare language",
             {"de", "C"},
             {"de_AT", "de_CH", "de_DE"},
             {"de_DE"}},
        Case{"a dictionary under the bare language's name comes first", {"eo"}, {"eo", "eo_XX"}, {"eo"}},
        Case{"LANG=sr_RS.UTF-8@latin: the modifier is not part of the name",
             {"sr_RS.UTF-8@latin", "sr_RS.UTF-8", "sr_RS@latin", "sr_RS", "sr.UTF-8@latin", "sr.UTF-8",
              "sr@latin", "sr", "C"},
             debian,
             {"sr_RS"}},
        Case{"a region with no dictionary falls to its language", {"en_CA", "en", "C"}, debian, {"en_US"}},
        Case{"a language with no dictionary is left out", {"fr_FR", "fr", "en_US", "en"}, debian, {"en_US"}},
        Case{"C and POSIX name no language", {"C", "POSIX", "C.UTF-8"}, debian, {}},
        Case{"nothing installed", {"en_US", "en"}, {}, {}},
        Case{"a hyphenated name", {"en-US"}, debian, {"en_US"}},
        Case{"no name twice", {"en_US", "sr_RS", "en_US", "sr", "sr_RS"}, debian, {"en_US", "sr_RS"}},
        Case{"two regions of one language, both named",
             {"en_GB", "en_US", "en"},
             {"en_GB", "en_US"},
             {"en_GB", "en_US"}}));

}  // namespace
