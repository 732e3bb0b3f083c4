// The name a webview-started download is saved under: Content-Disposition filename* then filename, then the
// engine's suggestion, then the URL's last segment, cleaned and never hidden.

#include "framework/core/files/suggested_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Checks the choice and cleaning of a download's name, one row per combination of header, engine
// suggestion and URL. A usable `filename*` beats `filename` in either order, and one with a bad
// byte or an unsupported charset gives way to it. An empty `filename` passes the choice on to the
// next source, but a name that becomes blank through cleaning ends as "download" even when the URL
// has a usable segment. For a blob URL, a suggestion that merely repeats the URL's identifier is
// ignored.
TEST(SuggestedName, Table) {
    // Content-Disposition, engine suggestion, URL, name
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
        {"attachment; filename=\"report.pdf\"", "x.bin", "https://h/a/b.txt", "report.pdf"},
        {"attachment; filename=plain.txt", "", "https://h/", "plain.txt"},
        {"attachment; filename=\"a.txt\"; filename*=UTF-8''%C4%8Du%C4%91.txt", "", "https://h/", "čuđ.txt"},
        {"attachment; filename*=utf-8'sr'%C4%8D.txt; filename=\"c.txt\"", "", "https://h/", "č.txt"},
        {"attachment; filename*=iso-8859-1''%E9t%E9.txt", "", "https://h/", "été.txt"},
        {"attachment; filename*=UTF-8''%FF.txt; filename=\"fallback.txt\"", "", "https://h/", "fallback.txt"},
        {"attachment; filename*=koi8-r''x.txt; filename=\"fallback.txt\"", "", "https://h/", "fallback.txt"},
        {"attachment; filename=\"../../etc/passwd\"", "", "https://h/", "etcpasswd"},
        {"attachment; filename=\"a\\\"b.txt\"", "", "https://h/", "ab.txt"},
        {"attachment; filename=\"semi;colon.txt\"", "", "https://h/", "semi;colon.txt"},
        {"ATTACHMENT; FILENAME=Upper.txt", "", "https://h/", "Upper.txt"},
        {"attachment", "from-attribute.csv", "https://h/x/y.bin", "from-attribute.csv"},
        {"", "", "https://h/files/r%C3%A9sum%C3%A9.pdf?x=1#y", "résumé.pdf"},
        {"", "", "https://h/files/", "download"},
        {"", "", "https://h", "download"},
        {"", "", "https://h/a%2Fb%5Cc", "abc"},
        {"", "", "data:text/plain,hello", "download"},
        {"", "", "blob:https://h/0b6a4c1e-1111-4222-8333-944445555666", "download"},
        {"", "0b6a4c1e-1111-4222-8333-944445555666", "blob:https://h/0b6a4c1e-1111-4222-8333-944445555666",
         "download"},
        {"", "named.txt", "blob:https://h/0b6a4c1e-1111-4222-8333-944445555666", "named.txt"},
        {"inline; filename=\"\"", "", "https://h/z.txt", "z.txt"},
        {"attachment; filename=\" \"", "", "https://h/", "download"},
        // Controls that lie about the name or reach a terminal go, wherever the name came from.
        {"attachment; filename*=UTF-8''a%00b.txt", "", "https://h/", "ab.txt"},
        {"attachment; filename*=UTF-8''invoice%E2%80%AEtxt.exe", "", "https://h/", "invoicetxt.exe"},
        {"attachment; filename=\"a\x01\x1b[31mb.txt\"", "", "https://h/", "a[31mb.txt"},
        {"", "x\u2066y\u0085.txt", "https://h/", "xy.txt"},
        {"", "", "https://h/a%1Bb%7F%C2%9B.txt", "ab.txt"},
        // Leading dots go wherever the name came from (a dot file would be hidden from the user); only ASCII
        // dots, and only at the start; what is then blank is "download".
        {"attachment; filename=\".profile\"", "", "https://h/", "profile"},
        {"attachment; filename*=UTF-8''..%E2%80%A6tmp.txt", "", "https://h/", "\u2026tmp.txt"},
        {"attachment; filename=\"...tmp.txt\"", "", "https://h/", "tmp.txt"},
        {"attachment; filename=\"/.\u202e.hidden\"", "", "https://h/", "hidden"},
        {"attachment; filename=\"a..b.\"", "", "https://h/", "a..b."},
        {"attachment; filename=\" .x\"", "", "https://h/", " .x"},
        {"attachment; filename=\"...\"", "", "https://h/z.txt", "download"},
        {"attachment; filename=\". \"", "", "https://h/z.txt", "download"},
        {"", ".bashrc", "https://h/x/y.bin", "bashrc"},
        {"", "..", "https://h/x/y.bin", "download"},
        {"", "", "https://h/files/.profile", "profile"},
        {"", "", "https://h/files/%2E%2Ehidden.txt?x=1", "hidden.txt"},
        {"", "", "https://h/files/..", "download"},
    };
    for (const auto& [disposition, suggestion, url, name] : cases) {
        // The three inputs are printed on failure because many rows share the same expected name.
        EXPECT_EQ(fw::files::suggested_file_name(disposition, suggestion, url), name)
            << disposition << " | " << suggestion << " | " << url;
    }
}

// Only the disposition type before the first semicolon decides, compared without regard to case or
// surrounding spaces. A `filename` parameter does not turn "inline" into an attachment, and an
// empty header is not one either.
TEST(SuggestedName, Attachment) {
    EXPECT_TRUE(fw::files::is_attachment("attachment"));
    EXPECT_TRUE(fw::files::is_attachment(" Attachment ; filename=a"));
    EXPECT_FALSE(fw::files::is_attachment("inline; filename=a"));
    EXPECT_FALSE(fw::files::is_attachment(""));
}

}  // namespace
