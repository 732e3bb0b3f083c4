// Saving into a real temporary folder: the free-name search, exclusive creation, and no partial file.

#include "framework/core/files/free_name.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "framework/core/files/new_file.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using fw::files::NewFileMethod;
using fw::testing::TempFolder;

// Runs the file-saving calls against real temporary folders and checks the returned name or error
// together with what is left on disk. A test sets up its folder, makes the call, then compares
// folder listings and file contents, so a stray temporary or a write through a link shows up even
// when the call reports success. Tests of calls that take a NewFileMethod repeat their steps for
// each entry of this list, because the two methods must give the same visible result. The
// remaining tests cover moving a finished temporary file and replacing a file's content.
const std::vector<NewFileMethod> methods = {NewFileMethod::unnamed_then_link, NewFileMethod::named_then_rename};

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// non-empty text instead of throwing.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates an existing file and follows links. The unnamed stream closes at the end of the
// statement, so the bytes are in the file before the caller's next line runs.
void write(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

// Links are listed by their own name and not followed, so a dangling one counts, as does a
// dot-file such as a leftover temporary. The set makes comparisons independent of directory order.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

enum class Entry { file, folder, dangling_link, link_to_outside_file, link_to_folder };

// `requested` is passed to the save call as it stands, `present` is created beforehand, and
// `written` is the name the call must return.
struct SearchCase {
    std::string requested;
    std::vector<std::pair<std::string, Entry>> present;
    std::string written;
};

// With "report.pdf" and "report (1).pdf" taken the counter reaches 2, while a lone "report
// (1).pdf" changes nothing because the plain name is tried first. "." and ".." name folders that
// already exist, so even an empty folder gives "download (1)".
TEST(FreeName, SearchOverARealFolder) {
    const std::vector<SearchCase> cases = {
        {"report.pdf", {}, "report.pdf"},
        {"report.pdf", {{"report.pdf", Entry::file}}, "report (1).pdf"},
        {"report.pdf", {{"report.pdf", Entry::file}, {"report (1).pdf", Entry::file}}, "report (2).pdf"},
        {"report.pdf", {{"report.pdf", Entry::folder}}, "report (1).pdf"},
        {"report.pdf", {{"report (1).pdf", Entry::file}}, "report.pdf"},
        {"archive.tar.gz", {{"archive.tar.gz", Entry::file}}, "archive.tar (1).gz"},
        {".profile", {{".profile", Entry::file}}, ".profile (1)"},
        {"notes.", {{"notes.", Entry::file}}, "notes (1)."},
        {".", {}, "download (1)"},
        {"..", {{"download (1)", Entry::file}}, "download (2)"},
        {"download", {{"download", Entry::file}}, "download (1)"},
        {" a ", {}, " a "},
        // A dangling link reads as free, but creating the file there fails: the search moves on and nothing
        // is written through the link.
        {"x.txt", {{"x.txt", Entry::dangling_link}}, "x (1).txt"},
        {"x.txt", {{"x.txt", Entry::dangling_link}, {"x (1).txt", Entry::dangling_link}}, "x (2).txt"},
        {"x.txt", {{"x.txt", Entry::link_to_outside_file}}, "x (1).txt"},
        {"x.txt", {{"x.txt", Entry::link_to_folder}}, "x (1).txt"},
    };
    for (const auto method : methods) {
        for (const auto& c : cases) {
            // Each case gets new folders, so a file saved by one case or method cannot take a name
            // the next one expects to be free.
            const TempFolder outside;
            const TempFolder folder;
            const fs::path outside_file = outside / "outside.txt";
            write(outside_file, "theirs");
            for (const auto& [name, kind] : c.present) {
                switch (kind) {
                    case Entry::file: write(folder / name, "old"); break;
                    case Entry::folder: fs::create_directory(folder / name); break;
                    // The missing target lies in `outside`, so a save that followed the link would
                    // create "missing-x.txt" there and fail the listing check below.
                    case Entry::dangling_link: fs::create_symlink(outside / ("missing-" + name), folder / name); break;
                    case Entry::link_to_outside_file: fs::create_symlink(outside_file, folder / name); break;
                    case Entry::link_to_folder: fs::create_directory_symlink(outside.path(), folder / name); break;
                }
            }
            const auto before = entries(folder.path());
            const std::string content = "new content";
            auto saved = fw::files::save_under_free_name(folder.path(), c.requested, fw::files::text_bytes(content),
                                                         method);
            ASSERT_TRUE(saved) << c.requested << ": " << saved.error().message();
            EXPECT_EQ(*saved, c.written) << c.requested;
            EXPECT_EQ(read(folder / *saved), content);
            // Exactly one entry more (no temporary left), nothing outside touched or created.
            auto after = entries(folder.path());
            // Had the save reused a name already present, this would remove an entry that `before`
            // still holds, and the comparison would fail.
            after.erase(*saved);
            EXPECT_EQ(after, before) << c.requested;
            EXPECT_EQ(entries(outside.path()), std::set<std::string>{"outside.txt"}) << c.requested;
            // A write through the link to this file would leave both listings unchanged; only the
            // content gives it away.
            EXPECT_EQ(read(outside_file), "theirs");
            for (const auto& [name, kind] : c.present) {
                if (kind == Entry::file) {
                    EXPECT_EQ(read(folder / name), "old") << name;
                }
            }
        }
    }
}

// Having no bytes to write is not an error and does not skip the creation: the name is still taken
// by a regular file.
TEST(FreeName, EmptyBytesGiveAnEmptyFile) {
    for (const auto method : methods) {
        const TempFolder folder;
        auto saved = fw::files::save_under_free_name(folder.path(), "empty.bin", {}, method);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(fs::is_regular_file(folder / "empty.bin"));
        EXPECT_EQ(fs::file_size(folder / "empty.bin"), 0U);
    }
}

// One folder serves both methods because no call here may create anything; the check after the
// loop covers all of them.
TEST(FreeName, SystemErrorsAreReturnedAndLeaveNothing) {
    const TempFolder folder;
    for (const auto method : methods) {
        auto missing = fw::files::save_under_free_name(folder / "no-such-folder", "a.txt", {}, method);
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);

        // 300 bytes exceed the file system's limit. The save call does not shorten a requested
        // name, unlike move_under_free_name.
        auto too_long = fw::files::save_under_free_name(folder.path(), std::string(300, 'a'), {}, method);
        ASSERT_FALSE(too_long);
        EXPECT_EQ(too_long.error(), std::errc::filename_too_long);

        // A NUL would cut the name short at the system call: refused rather than written under another name.
        auto nul = fw::files::save_under_free_name(folder.path(), std::string("a\0b", 3), {}, method);
        ASSERT_FALSE(nul);
        EXPECT_EQ(nul.error(), std::errc::invalid_argument);
    }
    EXPECT_TRUE(entries(folder.path()).empty());
}

// create_new_file makes no search of its own: a taken name comes back as file_exists, the answer
// that lets a caller try another name.
TEST(NewFile, AnExistingNameIsNeverReplaced) {
    for (const auto method : methods) {
        const TempFolder folder;
        write(folder / "a.txt", "old");
        // The link dangles, so following it would create "elsewhere" in this folder, which the
        // checks after the loop look for.
        fs::create_symlink(folder / "elsewhere", folder / "link");
        auto opened = fw::files::Folder::open(folder.path());
        ASSERT_TRUE(opened);
        for (const char* name : {"a.txt", "link"}) {
            auto created = fw::files::create_new_file(*opened, name, fw::files::text_bytes("new"), method);
            ASSERT_FALSE(created) << name;
            EXPECT_EQ(created.error(), std::errc::file_exists) << name;
        }
        EXPECT_EQ(read(folder / "a.txt"), "old");
        EXPECT_FALSE(fs::exists(folder / "elsewhere"));
        EXPECT_EQ(entries(folder.path()), (std::set<std::string>{"a.txt", "link"}));
    }
}

// Over the file-size limit a write stops part-way with EFBIG (the signal is ignored, as the shell does).
TEST(NewFile, AWriteThatFailsPartWayLeavesNoFile) {
    // The default action of SIGXFSZ ends the process, which would stop the whole test program
    // instead of letting the write return an error.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Starting from a copy keeps the hard limit as it was, so the soft limit can be raised again
    // afterwards without special rights.
    rlimit limited = previous;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // 1 MiB against a limit of 64 KiB: at most a sixteenth of the content fits, so the failure
    // comes after a file has been started.
    const std::vector<std::uint8_t> bytes(1024 * 1024, 7);
    for (const auto method : methods) {
        const TempFolder folder;
        auto saved = fw::files::save_under_free_name(folder.path(), "big.bin", bytes, method);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), std::errc::file_too_large);
        EXPECT_TRUE(entries(folder.path()).empty());
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The handler comes back only after the limit is restored, so no write can meet the lowered
    // limit with the default action in force.
    std::signal(SIGXFSZ, previous_handler);
}

// "got.txt" is taken by a file and "got (1).txt" by a dangling link, so the move must pass over
// both and end at counter 2.
TEST(FreeName, ACompleteTemporaryFileMovesUnderAFreeName) {
    const TempFolder folder;
    write(folder / "got.txt", "old");
    fs::create_symlink(folder / "nowhere", folder / "got (1).txt");
    auto opened = fw::files::Folder::open(folder.path());
    ASSERT_TRUE(opened);
    auto temporary = fw::files::create_temporary_name(*opened);
    ASSERT_TRUE(temporary);
    EXPECT_TRUE(temporary->starts_with(".partial-"));
    write(folder / *temporary, "downloaded");
    auto moved = fw::files::move_under_free_name(*opened, *temporary, "got.txt");
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, "got (2).txt");
    EXPECT_EQ(read(folder / "got (2).txt"), "downloaded");
    EXPECT_EQ(read(folder / "got.txt"), "old");
    // The temporary name is absent from the list, which shows that the file was moved and not
    // copied.
    EXPECT_EQ(entries(folder.path()), (std::set<std::string>{"got.txt", "got (1).txt", "got (2).txt"}));
}

// A name at or near the file system's limit saved twice lands twice: the alternative is shortened in its
// stem. One too long on its own keeps the system's error (the caller chose it).
TEST(FreeName, ALongNameSavedTwiceLandsTwice) {
    for (const auto method : methods) {
        for (const std::size_t length : {254U, 255U}) {
            const TempFolder folder;
            const std::string name = std::string(length - 4, 'a') + ".txt";
            auto first =
                fw::files::save_under_free_name(folder.path(), name, fw::files::text_bytes("1"), method);
            auto second =
                fw::files::save_under_free_name(folder.path(), name, fw::files::text_bytes("2"), method);
            ASSERT_TRUE(first && second) << length;
            EXPECT_EQ(*first, name);
            // 247 letters, 4 bytes of " (1)" and 4 of ".txt" make exactly 255, whether the first
            // name had 254 or 255 bytes.
            EXPECT_EQ(*second, std::string(247, 'a') + " (1).txt");
            EXPECT_EQ(read(folder / *second), "2");
        }
        const TempFolder folder;
        auto too_long = fw::files::save_under_free_name(folder.path(), std::string(256, 'a'), {}, method);
        ASSERT_FALSE(too_long);
        EXPECT_EQ(too_long.error(), std::errc::filename_too_long);
    }
}

// A file the webview downloaded always lands: a name too long for the folder is shortened first.
TEST(FreeName, ADownloadedFileWithALongNameLandsUnderAShortenedOne) {
    const TempFolder folder;
    auto opened = fw::files::Folder::open(folder.path());
    ASSERT_TRUE(opened);
    // The lengths expected below rest on this limit: 251 + 4 bytes for the plain name, 247 + 4 + 4
    // for an alternative.
    EXPECT_EQ(opened->name_max(), 255U);
    // All three names shorten to the same 255 bytes, so the first gets the plain form and the
    // others collide with it, taking counters 1 and 2.
    for (const std::size_t length : {300U, 300U, 5000U}) {
        // Nothing is written before the move, so the move can succeed only because this call
        // already leaves an empty file under the name.
        auto temporary = fw::files::create_temporary_name(*opened);
        ASSERT_TRUE(temporary);
        auto moved =
            fw::files::move_under_free_name(*opened, *temporary, std::string(length - 4, 'b') + ".bin");
        ASSERT_TRUE(moved) << moved.error().message();
    }
    EXPECT_EQ(entries(folder.path()),
              (std::set<std::string>{std::string(251, 'b') + ".bin", std::string(247, 'b') + " (1).bin",
                                     std::string(247, 'b') + " (2).bin"}));
}

TEST(ReplaceFile, ReplacesWholeContentAndLeavesNoTemporary) {
    const TempFolder folder;
    auto opened = fw::files::Folder::open(folder.path());
    ASSERT_TRUE(opened);
    ASSERT_TRUE(fw::files::replace_file(*opened, "pref.txt", fw::files::text_bytes("/a/much/longer/path")));
    // The second content is shorter on purpose: overwriting in place without truncating would
    // leave "/b/much/longer/path".
    ASSERT_TRUE(fw::files::replace_file(*opened, "pref.txt", fw::files::text_bytes("/b")));
    EXPECT_EQ(read(folder / "pref.txt"), "/b");
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{"pref.txt"});
}

}  // namespace
