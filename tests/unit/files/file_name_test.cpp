// Cleaning a requested file name and building its alternatives.

#include "framework/core/files/file_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fw::files::alternative_name;
using fw::files::clean_file_name;
using fw::files::split_name;

TEST(FileName, Cleaning) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"report.pdf", "report.pdf"},
        {"a/b:c*d?.txt", "abcd.txt"},
        {"../../x", "....x"},
        {"..\\..\\x", "....x"},
        {"\t\"*/:<>?\\|\n\r", "download"},   // only removed characters
        {"", "download"},
        {"   ", "download"},
        {" \t\r\n ", "download"},
        {"\u3000\u00A0", "download"},        // white space beyond ASCII
        {"/ / ", "download"},                // what remains is white space
        {" a ", " a "},                      // spaces at the ends stay
        {"#1 čđ ž.txt", "#1 čđ ž.txt"},      // '#' and non-ASCII letters stay
        {"a\x01b\x7f", "a\x01b\x7f"},        // other control characters stay
        {".", "."},
        {"..", ".."},
        {"...", "..."},
        {".profile", ".profile"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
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

}  // namespace
