// Trimming Unicode White_Space from both ends of UTF-8 text.

#include "framework/core/files/white_space.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character with the White_Space property, as UTF-8.
const std::vector<std::string> white_space = {
    "\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F",
    "\u205F", "\u3000"};

TEST(WhiteSpace, EachCharacterIsTrimmedAtEachEnd) {
    for (const auto& space : white_space) {
        EXPECT_EQ(fw::files::trim_white_space(space + "/a b" + space), "/a b") << "U+" << space;
        EXPECT_EQ(fw::files::trim_white_space(space + space + "x"), "x");
        EXPECT_EQ(fw::files::trim_white_space("x" + space), "x");
        EXPECT_TRUE(fw::files::is_blank(space));
    }
}

TEST(WhiteSpace, Table) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"  \n\t ", ""},
        {"  /home/u/Downloads\n", "/home/u/Downloads"},
        {"/a  b\u00A0c", "/a  b\u00A0c"},        // inner spaces stay
        {"\u200B/a\u200B", "\u200B/a\u200B"},    // zero width space is not White_Space
        {"\uFEFF/a", "\uFEFF/a"},                // nor is the byte order mark
        {"\u180E/a", "\u180E/a"},                // nor the Mongolian vowel separator (no longer)
        {" \xC2", "\xC2"},                      // a truncated sequence is kept, not white space
        {"\xC2\x85 x", "x"},                    // next line, U+0085
        {"\xC0\xA0x", "\xC0\xA0x"},             // an overlong encoding of a space is no space
        {"x\xE3\x80", "x\xE3\x80"},             // half of U+3000 at the end
        {"\xE3\x80\x80\xE3\x80\x80", ""},       // U+3000 twice
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(fw::files::trim_white_space(text), trimmed) << text;
    }
}

TEST(WhiteSpace, BlankMeansEmptyOrWhiteSpaceOnly) {
    EXPECT_TRUE(fw::files::is_blank(""));
    EXPECT_TRUE(fw::files::is_blank(" \t\r\n\u3000"));
    EXPECT_FALSE(fw::files::is_blank(" . "));
    EXPECT_FALSE(fw::files::is_blank("\x01"));
}

}  // namespace
