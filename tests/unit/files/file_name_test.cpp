// Cleaning a requested file name and building its alternatives.

#include "framework/core/files/file_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using fw::files::alternative_name;
using fw::files::clean_file_name;
using fw::files::fit_name;
using fw::files::split_name;

TEST(FileName, Cleaning) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"report.pdf", "report.pdf"},
        {"a/b:c*d?.txt", "abcd.txt"},
        {"../../x", "....x"},
        {"..\\..\\x", "....x"},
        {"\t\"*/:<>?\\|\n\r", "download"},  // only removed characters
        {"", "download"},
        {"   ", "download"},
        {" \t\r\n ", "download"},
        {"\u3000\u00A0", "download"},    // white space beyond ASCII
        {"/ / ", "download"},            // what remains is white space
        {" a ", " a "},                  // spaces at the ends stay
        {"#1 čđ ž.txt", "#1 čđ ž.txt"},  // '#' and non-ASCII letters stay
        {"a\x01"
         "b\x1b"
         "c.txt",
         "abc.txt"},                                 // C0 controls would reach a terminal
        {"a\x7f\u0080b\u009f", "ab"},                // DEL and the C1 controls
        {"invoice\u202etxt.exe", "invoicetxt.exe"},  // a right-to-left override would show "invoiceexe.txt"
        {"\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069x", "x"},
        {"\u200d\u2069\u206a\u00a0a", "\u200d\u206a\u00a0a"},  // joiners and neighbours of the range stay
        {"\x01\u202e \x1f", "download"},                       // nothing but controls and a space
        {"a\xff"
         "b\xc3",
         "a\ufffdb\ufffd"},  // ill-formed bytes become U+FFFD
        {".", "."},
        {"..", ".."},
        {"...", "..."},
        {".profile", ".profile"},
        {std::string("a\0b", 3), "ab"},
    };
    for (const auto& [requested, cleaned] : cases) {
        EXPECT_EQ(clean_file_name(requested), cleaned) << requested;
    }
}

TEST(FileName, SplitAndFirstAlternatives) {
    // name, first alternative, second alternative
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"report.pdf", "report (1).pdf", "report (2).pdf"},
        {"archive.tar.gz", "archive.tar (1).gz", "archive.tar (2).gz"},
        {".profile", ".profile (1)", ".profile (2)"},
        {"notes.", "notes (1).", "notes (2)."},
        {"download", "download (1)", "download (2)"},
        {".", "download (1)", "download (2)"},
        {"..", "download (1)", "download (2)"},
        {"...", ".. (1).", ".. (2)."},
        {"..x", ". (1).x", ". (2).x"},
        {" a.b ", " a (1).b ", " a (2).b "},
        {"čđ.txt", "čđ (1).txt", "čđ (2).txt"},
    };
    for (const auto& [name, first, second] : cases) {
        const auto parts = split_name(name);
        EXPECT_EQ(alternative_name(parts, 1), first) << name;
        EXPECT_EQ(alternative_name(parts, 2), second) << name;
    }
}

TEST(FileName, CounterIsPlainDecimalWithNoUpperBound) {
    const auto parts = split_name("a.txt");
    EXPECT_EQ(alternative_name(parts, 10), "a (10).txt");
    EXPECT_EQ(alternative_name(parts, 2147483647), "a (2147483647).txt");
}

std::string repeat(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A name longer than the folder allows keeps its extension and loses the end of its stem, never half a
// character; each alternative keeps its " (n)" too.
TEST(FileName, LongNamesAreShortenedInTheirStem) {
    struct Case {
        std::string name;
        std::string fitted;       // the name itself under 255 bytes
        std::string alternative;  // its first alternative under 255 bytes
    };
    const std::string x250 = repeat("x", 250);
    const std::vector<Case> cases = {
        {repeat("a", 250) + ".txt", repeat("a", 250) + ".txt", repeat("a", 247) + " (1).txt"},  // 254 bytes
        {repeat("a", 251) + ".txt", repeat("a", 251) + ".txt", repeat("a", 247) + " (1).txt"},  // 255 bytes
        {repeat("a", 252) + ".txt", repeat("a", 251) + ".txt", repeat("a", 247) + " (1).txt"},  // 256 bytes
        {repeat("a", 296) + ".txt", repeat("a", 251) + ".txt", repeat("a", 247) + " (1).txt"},  // 300 bytes
        {repeat("a", 4996) + ".pdf", repeat("a", 251) + ".pdf",
         repeat("a", 247) + " (1).pdf"},                                                    // 5,000 bytes
        {repeat("a", 300), repeat("a", 255), repeat("a", 251) + " (1)"},                    // no extension
        {"." + repeat("a", 299), "." + repeat("a", 254), "." + repeat("a", 250) + " (1)"},  // a dot-file
        // Two-byte letters: 127 of them and an 'x' make 255 bytes; the cut never splits one.
        {"x" + repeat("č", 150) + ".txt", "x" + repeat("č", 125) + ".txt",
         "x" + repeat("č", 123) + " (1).txt"},
        {repeat("č", 150) + ".txt", repeat("č", 125) + ".txt", repeat("č", 123) + " (1).txt"},
        // Four-byte characters, cut to whole ones.
        {repeat("\U0001F600", 70) + ".txt", repeat("\U0001F600", 62) + ".txt",
         repeat("\U0001F600", 61) + " (1).txt"},
        // An extension that leaves no room for the stem: the whole name is cut, " (n)" kept.
        {"a." + repeat("e", 300), "a." + repeat("e", 253), "a." + repeat("e", 249) + " (1)"},
        {x250 + "." + repeat("e", 3), x250 + ".eee", repeat("x", 247) + " (1).eee"},
    };
    for (const auto& [name, fitted, alternative] : cases) {
        EXPECT_EQ(fit_name(name, 255), fitted) << name.size();
        EXPECT_LE(fit_name(name, 255).size(), 255U);
        EXPECT_EQ(alternative_name(split_name(name), 1, 255), alternative) << name.size();
        EXPECT_LE(alternative_name(split_name(name), 2147483647, 255).size(), 255U) << name.size();
    }
}

TEST(FileName, ShortNamesAndTheirAlternativesStayAsTheyAre) {
    EXPECT_EQ(fit_name("report.pdf", 255), "report.pdf");
    EXPECT_EQ(fit_name(".", 255), ".");
    EXPECT_EQ(alternative_name(split_name("report.pdf"), 3, 255), "report (3).pdf");
    // A limit below any real file system's is taken as the least one there is.
    EXPECT_EQ(fit_name(repeat("a", 40), 4), repeat("a", 32));
}

}  // namespace
