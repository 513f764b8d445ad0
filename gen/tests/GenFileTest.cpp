/*
 * Checks helpers that take Windows and slash paths apart and rebuild them in caller buffers, then
 * helpers that read and delete real files. The text helpers answer a missing part with null and an
 * empty buffer, and refuse bad arguments with one captured assert. The replacing helpers work in
 * place and must leave the path as it was when they refuse. The disk tests share a fixture with a
 * temporary directory. Code page and current directory belong to the whole process, so tests that
 * change them put them back.
 */
#include "gen/GenFile.h"
#include "platform/CodePage.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The smallest buffer the name and replace helpers take here: 255 is refused below.
constexpr int kSize = 256;

TEST(GenFile, Backslashes)
{
    struct Case {
        const char* path;
        const char* added;
        const char* removed;
    };
    // An empty path stays empty, since a backslash added to it would name the root. A backslash
    // already there is not doubled.
    const Case kCases[] = {
        {"", "", ""},
        {"C:\\DATA", "C:\\DATA\\", "C:\\DATA"},
        {"C:\\DATA\\", "C:\\DATA\\", "C:\\DATA"},
    };
    for (const Case& c : kCases) {
        char buffer[kSize];
        // The helpers edit the buffer in place, so each call starts from a fresh copy.
        std::strcpy(buffer, c.path);
        EXPECT_STREQ(GenFileAddBackslash(buffer), c.added) << c.path;
        std::strcpy(buffer, c.path);
        EXPECT_STREQ(GenFileRemoveBackslash(buffer), c.removed) << c.path;
    }
}

TEST(GenFile, NameChecks)
{
    struct Case {
        const char* text;
        bool validFileName;
    };
    // A file name needs a dot, but the text on either side of it may be empty, as in ".pcb" and
    // "board.". Drive and directory are set aside first: the colon in "C:\\dir" is fine, the one
    // in "bo:ard.pcb" is not.
    const Case kCases[] = {
        {"board.pcb", true},   {".pcb", true},         {"C:\\dir\\board.pcb", true}, {"dir/board.pcb", true},
        {"board", false},      {"a*.pcb", false},      {"board.p*b", false},         {"bo:ard.pcb", false},
        {"bo<ard.pcb", false}, {"", false},            {"board.", true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(GenFileIsValidFileName(c.text), c.validFileName) << c.text;

    // An empty name passes, and 255 characters is the longest that does.
    EXPECT_TRUE(GenFileIsValidName(""));
    EXPECT_FALSE(GenFileIsValidName("a|b"));
    EXPECT_TRUE(GenFileIsValidName(std::string(255, 'a').c_str()));
    EXPECT_FALSE(GenFileIsValidName(std::string(256, 'a').c_str()));
    // An extension starts with its dot and may hold no second one.
    EXPECT_TRUE(GenFileIsValidExt("."));
    EXPECT_TRUE(GenFileIsValidExt(".pcb"));
    EXPECT_FALSE(GenFileIsValidExt("pcb"));
    EXPECT_FALSE(GenFileIsValidExt(".tar.gz"));
    EXPECT_FALSE(GenFileIsValidExt(""));
    // The name part is 256 characters long, one over the limit.
    EXPECT_FALSE(GenFileIsValidFileName(("a" + std::string(255, 'b') + ".x").c_str()));

    EXPECT_TRUE(GenFileIsAscii("plain text"));
    EXPECT_FALSE(GenFileIsAscii("caf\xE9"));
    // Only the first character counts, so a wildcard further on is accepted.
    EXPECT_TRUE(GenFileStartsPlain("a*"));
    EXPECT_FALSE(GenFileStartsPlain("*.pcb"));
    EXPECT_FALSE(GenFileStartsPlain("?"));
    EXPECT_FALSE(GenFileStartsPlain(""));

    // Null is a caller's mistake: it is reported and answered with false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(GenFileIsValidName(nullptr)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(GenFileIsValidExt(nullptr)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(GenFileIsValidFileName(nullptr)));
}

TEST(GenFile, PartsOfWindowsPaths)
{
    using Getter = char* (*)(const char*, char*, int);
    struct Case {
        const char* path;
        Getter get;
        const char* expected;  // null: no such part
    };
    // The directory comes without drive and closing separator, except for the root itself. The
    // last dot splits name and extension, so "board.tar.gz" gives "board.tar" and ".gz", and a dot
    // in a directory does not count. A wildcard in the part asked for gives null, as does a
    // missing name before ".pcb".
    const Case kCases[] = {
        {"C:\\dir\\sub\\board.pcb", GenFileGetDir, "\\dir\\sub"},
        {"C:\\board.pcb", GenFileGetDir, "\\"},
        {"board.pcb", GenFileGetDir, nullptr},
        {"C:\\di*\\board.pcb", GenFileGetDir, nullptr},
        {"C:\\dir\\sub\\board.pcb", GenFileGetDrive, "C:"},
        {"\\dir\\board.pcb", GenFileGetDrive, nullptr},
        {"C:\\dir\\board.tar.gz", GenFileGetName, "board.tar"},
        {"C:\\dir\\board.tar.gz", GenFileGetExt, ".gz"},
        {"C:\\dir\\board.tar.gz", GenFileGetNameExt, "board.tar.gz"},
        {"C:\\x.y\\board", GenFileGetExt, nullptr},
        {"C:\\dir\\b?ard.pcb", GenFileGetName, nullptr},
        {"C:\\dir\\board.p*", GenFileGetExt, nullptr},
        {"C:\\dir\\board.p*", GenFileGetNameExt, nullptr},
        {"C:\\dir\\.pcb", GenFileGetNameExt, nullptr},
        {"dir/sub/board.pcb", GenFileGetName, "board"},
        {"C:\\dir\\caf\xE9.pcb", GenFileGetName, "caf\xE9"},
    };
    for (const Case& c : kCases) {
        // The old text shows whether a failing call really empties the buffer.
        char buffer[kSize] = "stale";
        char* result = c.get(c.path, buffer, kSize);
        if (c.expected) {
            EXPECT_EQ(result, buffer) << c.path;
            EXPECT_STREQ(buffer, c.expected) << c.path;
        } else {
            EXPECT_EQ(result, nullptr) << c.path;
            EXPECT_STREQ(buffer, "") << c.path;
        }
    }

    char buffer[kSize];
    // Mixing both separators is reported, yet the directory is still returned. A path that keeps
    // to one kind passes without a report.
    EXPECT_ASSERTS(1, EXPECT_STREQ(GenFileGetDir("C:\\dir/board.pcb", buffer, kSize), "\\dir"));
    EXPECT_ASSERTS(0, EXPECT_STREQ(GenFileGetDir("C:/dir/board.pcb", buffer, kSize), "/dir"));
    EXPECT_ASSERTS(0, EXPECT_STREQ(GenFileGetDir("/home/user/boards/board.pcb", buffer, kSize), "/home/user/boards"));
    EXPECT_ASSERTS(0, EXPECT_STREQ(GenFileGetDir("/board.pcb", buffer, kSize), "/"));
    EXPECT_ASSERTS(1, EXPECT_EQ(GenFileGetName("a.b", buffer, 255), nullptr));
    EXPECT_ASSERTS(1, EXPECT_EQ(GenFileGetName(nullptr, buffer, kSize), nullptr));
    EXPECT_ASSERTS(1, EXPECT_EQ(GenFileGetDrive("C:x", buffer, 2), nullptr));
    // A drive needs just two characters and the terminator, so this getter takes 3 where the
    // others want 256.
    EXPECT_STREQ(GenFileGetDrive("C:x", buffer, 3), "C:");
}

TEST(GenFile, ShiftJisTrailBytesNeverSplitAPath)
{
    // The code page is shared by the whole process. The checks below are EXPECTs, which do not
    // leave the test early; an ASSERT could skip the restore at the end.
    const platform::CodePage saved = platform::ActiveCodePage();
    platform::SetActiveCodePage(platform::CodePage::ShiftJis);
    char buffer[kSize];
    // 0x95 0x5C is one character whose trail byte equals a backslash.
    EXPECT_STREQ(GenFileGetName("C:\\dir\\\x95\\.pcb", buffer, kSize), "\x95\\");
    // The first 0x5C belongs to the character, the second is the separator that ends the
    // directory.
    EXPECT_STREQ(GenFileGetDir("C:\\\x95\\\\board.pcb", buffer, kSize), "\\\x95\\");
    platform::SetActiveCodePage(platform::CodePage::Windows1252);
    // In this code page 0x5C is a plain backslash, so nothing is left as a name before ".pcb".
    EXPECT_EQ(GenFileGetName("C:\\dir\\\x95\\.pcb", buffer, kSize), nullptr);
    platform::SetActiveCodePage(saved);
}

TEST(GenFile, Suffix)
{
    struct Case {
        const char* path;
        const char* marker;
        const char* expected;
    };
    // Without a marker the suffix runs from the first dot of the file name, so ".tar.gz" stays
    // whole where GenFileGetExt gives ".gz". With a marker it is the text after it:
    // "board_rev2.pcb" gives "2.pcb". A marker in a directory does not count, and an empty rest
    // gives null.
    const Case kCases[] = {
        {"C:\\x.y\\board.tar.gz", nullptr, ".tar.gz"},
        {"C:\\x.y\\board.tar.gz", "", ".tar.gz"},
        {"C:\\x.y\\board", nullptr, nullptr},
        {"C:\\dir\\board_rev2.pcb", "_rev", "2.pcb"},
        {"C:\\x_rev\\board.pcb", "_rev", nullptr},
        {"C:\\dir\\board_rev", "_rev", nullptr},
        {"C:\\dir\\board.p?b", nullptr, nullptr},
    };
    for (const Case& c : kCases) {
        char buffer[kSize];
        const char* result = GenFileGetSuffix(c.path, c.marker, buffer, kSize);
        if (c.expected)
            EXPECT_STREQ(result, c.expected) << c.path;
        else
            EXPECT_EQ(result, nullptr) << c.path;
    }
}

TEST(GenFile, HasParts)
{
    EXPECT_TRUE(GenFileHasAllParts("C:\\dir\\board.pcb"));
    EXPECT_FALSE(GenFileHasAllParts("\\dir\\board.pcb"));
    EXPECT_TRUE(GenFileHasDrive("C:board"));
    // The drive prefix alone is no directory.
    EXPECT_FALSE(GenFileHasDir("C:board"));
    EXPECT_TRUE(GenFileHasDir("dir/board"));
    EXPECT_TRUE(GenFileHasName("board"));
    EXPECT_FALSE(GenFileHasName(".pcb"));
    EXPECT_TRUE(GenFileHasExt(".pcb"));
    EXPECT_FALSE(GenFileHasExt(nullptr));
}

TEST(GenFile, ReplaceParts)
{
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        const char* nameExt;
        const char* byName;
        const char* byExt;
        const char* byNameExt;
    };
    // A missing part is added: "board" with ".pcb" becomes "board.pcb". An empty extension removes
    // the old one together with its dot, and a replacement for name and extension may be an
    // extension alone.
    const Case kCases[] = {
        {"C:\\dir\\board.pcb", "panel", ".sch", "other.eco", "C:\\dir\\panel.pcb", "C:\\dir\\board.sch",
         "C:\\dir\\other.eco"},
        {"board", "panel", ".pcb", "x.y", "panel", "board.pcb", "x.y"},
        {"C:\\dir\\board.pcb", "panel", "", ".eco", "C:\\dir\\panel.pcb", "C:\\dir\\board", "C:\\dir\\.eco"},
    };
    for (const Case& c : kCases) {
        char buffer[kSize];
        std::strcpy(buffer, c.path);
        EXPECT_STREQ(GenFileReplaceName(buffer, kSize, c.name), c.byName);
        std::strcpy(buffer, c.path);
        EXPECT_STREQ(GenFileReplaceExt(buffer, kSize, c.extension), c.byExt);
        std::strcpy(buffer, c.path);
        EXPECT_STREQ(GenFileReplaceNameExt(buffer, kSize, c.nameExt), c.byNameExt);
    }
}

TEST(GenFile, ReplaceRefusesBadArgumentsAndLongResults)
{
    char buffer[kSize] = "C:\\dir\\board.pcb";
    // Four refusals in turn: a colon in the name, a buffer below 256, an extension without its dot
    // and a file name without an extension. The path must come through all of them unchanged.
    EXPECT_ASSERTS(1, GenFileReplaceName(buffer, kSize, "a:b"));
    EXPECT_ASSERTS(1, GenFileReplaceName(buffer, 255, "panel"));
    EXPECT_ASSERTS(1, GenFileReplaceExt(buffer, kSize, "sch"));
    EXPECT_ASSERTS(1, GenFileReplaceNameExt(buffer, kSize, "board"));
    EXPECT_STREQ(buffer, "C:\\dir\\board.pcb");

    // The name fits the name rule but not the buffer: the path stays as it was.
    const std::string longName(250, 'n');
    // 7 characters of drive and directory, 250 of name and 4 of extension make 261, too many for
    // 256.
    EXPECT_ASSERTS(1, GenFileReplaceName(buffer, kSize, longName.c_str()));
    EXPECT_STREQ(buffer, "C:\\dir\\board.pcb");
    char small[20] = "C:\\dir\\board.pcb";
    // Replacing the extension accepts a small buffer if the result fits. Here 12 + 10 characters
    // and the terminator need 23 of 20 bytes; ".schema" below needs 12 + 7 + 1 = 20 and just fits.
    EXPECT_ASSERTS(1, GenFileReplaceExt(small, sizeof small, ".schematic"));
    EXPECT_STREQ(small, "C:\\dir\\board.pcb");
    EXPECT_STREQ(GenFileReplaceExt(small, sizeof small, ".schema"), "C:\\dir\\board.schema");
}

class GenFileOnDisk : public testing::Test {
protected:
    testsupport::TempDir m_temp;

    // Creates the parent directories too, so a test can name a deep file straight away. It returns
    // a value, which rules out ASSERT inside it, hence the EXPECT.
    std::string Make(const std::string& relative, const std::string& bytes = "x")
    {
        const std::string path = m_temp.File(relative);
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
        return path;
    }
};

TEST_F(GenFileOnDisk, SizesAndLines)
{
    const std::string crlf = Make("crlf.txt", "a\r\nb\r\nc");
    EXPECT_EQ(GenFileGetSize(crlf.c_str()), 7);
    // Newlines are counted, so the unfinished last line "c" adds nothing.
    EXPECT_EQ(GenFileCountLines(crlf.c_str()), 2);
    // Bytes up to 0xFF are data, not an end of file.
    const std::string high = Make("high.bin", std::string("\n\xFF\n\xFF\xFF", 5));
    EXPECT_EQ(GenFileCountLines(high.c_str()), 2);
    EXPECT_EQ(GenFileGetSize(m_temp.File("missing").c_str()), -1);
    EXPECT_EQ(GenFileCountLines(m_temp.File("missing").c_str()), -1);
}

TEST_F(GenFileOnDisk, CurrentDirectory)
{
    char buffer[260];
    ASSERT_EQ(GenFileGetCurrentDir(buffer, sizeof buffer), buffer);
    EXPECT_EQ(fs::path(buffer), fs::current_path());

    char small[259] = "untouched";
    // 260 is the smallest size accepted. The refused call still returns the buffer it was given,
    // so the result alone does not show the failure.
    EXPECT_ASSERTS(1, EXPECT_EQ(GenFileGetCurrentDir(small, sizeof small), small));
    EXPECT_STREQ(small, "untouched");
    EXPECT_ASSERTS(1, EXPECT_EQ(GenFileGetCurrentDir(nullptr, 260), nullptr));
}

TEST_F(GenFileOnDisk, ChangeDirFailsAtTheDriveStepWithoutDriveLetters)
{
    const fs::path before = fs::current_path();
    // The directory does change, as the next check shows, but the drive step that follows fails
    // and makes the result false. A caller cannot take false to mean that nothing moved.
    EXPECT_FALSE(GenFileChangeDir(m_temp.Path().c_str()));
    EXPECT_EQ(fs::current_path(), fs::path(m_temp.Path()));
    // Later tests and the removal of the temporary directory should not run from inside it.
    fs::current_path(before);
    EXPECT_FALSE(GenFileChangeDir(m_temp.File("missing").c_str()));
}

TEST_F(GenFileOnDisk, DeleteTreeRemovesEverything)
{
    Make("tree/a.txt");
    Make("tree/sub/b.txt");
    Make("tree/sub/deeper/c.txt");
    fs::create_directories(m_temp.File("tree/empty"));
    std::string failed = "stale";
    // A closing slash on the root is accepted, empty directories go as well, and success clears
    // the old text in failed.
    EXPECT_TRUE(GenFileDeleteTree({m_temp.File("tree") + "/"}, failed));
    EXPECT_EQ(failed, "");
    EXPECT_FALSE(fs::exists(m_temp.File("tree")));
}

TEST_F(GenFileOnDisk, DeleteTreeStopsAtAReadOnlyFile)
{
    Make("tree/a.txt");
    const std::string locked = Make("tree/sub/locked.txt");
    // On POSIX systems a read-only file can be deleted if its directory is writable, so the
    // refusal has to come from the helper looking at the file's own mode.
    chmod(locked.c_str(), 0444);
    std::string failed;
    EXPECT_FALSE(GenFileDeleteTree({m_temp.File("tree")}, failed));
    EXPECT_EQ(failed, locked);
    EXPECT_TRUE(fs::exists(locked));
    chmod(locked.c_str(), 0644);
}

TEST_F(GenFileOnDisk, DeleteTreeDoesNotFollowLinks)
{
    const std::string outside = Make("outside/keep.txt");
    Make("tree/a.txt");
    fs::create_directories(m_temp.File("tree/sub"));
    // One link to a directory and one to a file: both must go as links, while what they point to
    // stays.
    fs::create_directory_symlink(m_temp.File("outside"), m_temp.File("tree/sub/link"));
    fs::create_symlink(outside, m_temp.File("tree/file-link"));
    std::string failed;
    EXPECT_TRUE(GenFileDeleteTree({m_temp.File("tree")}, failed)) << failed;
    // symlink_status looks at the path itself and would also notice a link left in its place.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_temp.File("tree"))));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(GenFileOnDisk, NamesAreEightBitTextInsideAndUtf8OnDisk)
{
    Make("tree/caf\xC3\xA9.txt", "1234");  // UTF-8 on disk
    // The same name in the program's 8-bit text, where 0xE9 is the letter stored on disk as 0xC3
    // 0xA9. The size is found only if the name is converted on the way out, and the delete below
    // meets it coming from the disk.
    const std::string eightBit = m_temp.File("tree/caf\xE9.txt");
    EXPECT_EQ(GenFileGetSize(eightBit.c_str()), 4);
    std::string failed;
    EXPECT_TRUE(GenFileDeleteTree({m_temp.File("tree")}, failed)) << failed;
    EXPECT_FALSE(fs::exists(m_temp.File("tree")));
}

TEST_F(GenFileOnDisk, DeleteTreeRefusesWhatIsNoDirectory)
{
    const std::string file = Make("file.txt");
    fs::create_directory_symlink(m_temp.Path(), m_temp.File("dir-link"));
    std::string failed;
    EXPECT_ASSERTS(1, EXPECT_FALSE(GenFileDeleteTree({file}, failed)));
    // A link to a directory is refused as a root, although links inside a tree are simply removed.
    EXPECT_ASSERTS(1, EXPECT_FALSE(GenFileDeleteTree({m_temp.File("dir-link")}, failed)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(GenFileDeleteTree({m_temp.File("missing")}, failed)));
    EXPECT_TRUE(fs::exists(file));

    // With its slash this path is 260 characters long. It comes back in failed as the path that
    // stopped the delete.
    const std::string deep = "/" + std::string(259, 'd');
    EXPECT_FALSE(GenFileDeleteTree({deep}, failed));
    EXPECT_EQ(failed, deep);
}

}  // namespace
