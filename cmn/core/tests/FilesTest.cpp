#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Files.h"
#include "cmn/core/VaskoArray.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/QtWindow.h"
#include "platform/Registry.h"
#include "testsupport/ActiveDesignStandIn.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Drive T: is a temporary folder; the user's settings live in another.
class FilesTest : public testing::Test {
protected:
    FilesTest()
        : m_drive("TIRVO_DRIVE_T", m_temp.File("t")), m_config("TIRVO_CONFIG_DIR", m_temp.File("config"))
    {
        fs::create_directory(m_temp.File("t"));
        fs::create_directory(m_temp.File("config"));
    }

    // Gives the real path behind a T: path, with forward slashes: OnT("dir/a.txt") is the file
    // that T:\dir\a.txt names.
    std::string OnT(const std::string& relative) const { return m_temp.File("t/" + relative); }
    // Runs ListFiles and returns the names sorted, since a directory has no fixed order. A null
    // result becomes the single entry "<null>", which keeps it apart from an empty list.
    std::vector<std::string> List(const char* pattern)
    {
        std::vector<std::string> names;
        VaskoArray* list = ListFiles(pattern);
        if (!list)
            return {"<null>"};
        for (int i = 0; i < list->GetCount(); ++i) {
            void* item = nullptr;
            list->GetAt(&item, i);
            // The text is copied here because DeleteStringArray frees the strings below.
            names.emplace_back(static_cast<const char*>(item));
        }
        // This frees the strings and empties the array, but the array object itself remains for
        // the caller to delete.
        DeleteStringArray(list);
        EXPECT_EQ(list->GetCount(), 0);
        delete list;
        std::sort(names.begin(), names.end());
        return names;
    }

    // m_temp must come first: both overrides take their paths from it, and they are destroyed
    // before it.
    testsupport::TempDir m_temp;
    testsupport::EnvOverride m_drive;
    testsupport::EnvOverride m_config;
};

TEST_F(FilesTest, FileAndDirectoryTests)
{
    fs::create_directory(OnT("dir"));
    testsupport::WriteFileBytes(OnT("dir/file.txt"), "x");
    EXPECT_TRUE(FileExists("T:\\dir\\file.txt", true));
    EXPECT_FALSE(FileExists("T:\\dir", true));
    EXPECT_TRUE(DirExists("T:\\dir", true));
    EXPECT_TRUE(DirExists("T:\\dir\\", true));
    EXPECT_FALSE(DirExists("T:\\dir\\file.txt", true));
    EXPECT_TRUE(IsReadableFile("T:\\dir\\file.txt", true));
    chmod(OnT("dir/file.txt").c_str(), 0444);
    EXPECT_FALSE(IsWritableFile("T:\\dir\\file.txt", true));
    // Mode 0600 lets the owner read the directory but not enter it, which separates the two checks
    // below.
    chmod(OnT("dir").c_str(), 0600);
    EXPECT_FALSE(IsSearchableDir("T:\\dir", true));
    EXPECT_TRUE(IsReadableDir("T:\\dir", true));
    // The full rights are put back so that the temporary folder can be emptied and removed.
    chmod(OnT("dir").c_str(), 0700);
}

TEST_F(FilesTest, DriveSpecsAnswerByTheDriveAlone)
{
    // spec is 1 for a drive that is there, 0 for one that is not, and -1 for a path that is more
    // than a drive.
    struct Case {
        const char* path;
        int spec;
        bool readableDir;
    };
    // Only T: is set up, so Q: answers 0 in either letter case. T:\dir is never created and is not
    // readable, while a doubled backslash after T: is no drive spec and still reaches the root.
    const Case cases[] = {{"\\", 1, true}, {"T:", 1, true}, {"T:\\", 1, true}, {"Q:", 0, false},
                          {"q:\\", 0, false}, {"T:\\dir", -1, false}, {"T:\\\\", -1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CheckDriveSpec(c.path), c.spec) << c.path;
        EXPECT_EQ(IsReadableDir(c.path, true), c.readableDir) << c.path;
    }
}

TEST_F(FilesTest, CreateDirectoryTree)
{
    fs::create_directory(OnT("a"));
    // Two levels, b and c, are missing here and are made in one call.
    EXPECT_TRUE(CreateDirectoryTree("T:\\a\\b\\c"));
    EXPECT_TRUE(fs::is_directory(OnT("a/b/c")));
    // A tree that already exists is a success, also with a backslash at the end.
    EXPECT_TRUE(CreateDirectoryTree("T:\\a\\b\\c\\"));
    EXPECT_TRUE(CreateDirectoryTree((m_temp.File("t") + "/x/y").c_str()));
    EXPECT_TRUE(fs::is_directory(OnT("x/y")));
    testsupport::WriteFileBytes(OnT("a/file"), "x");
    // A plain file can be neither a parent on the way nor the directory asked for.
    EXPECT_FALSE(CreateDirectoryTree("T:\\a\\file\\c"));
    EXPECT_FALSE(CreateDirectoryTree("T:\\a\\file"));
    EXPECT_FALSE(CreateDirectoryTree(""));
    EXPECT_FALSE(CreateDirectoryTree("Q:\\a"));
}

TEST_F(FilesTest, ListFilesNeedsADriveAndAnExistingDirectory)
{
    fs::create_directory(OnT("dir"));
    testsupport::WriteFileBytes(OnT("dir/a.txt"), "");
    testsupport::WriteFileBytes(OnT("dir/b.dat"), "");
    // Each name comes back with the directory part of the pattern in front, and a bare star also
    // finds the two dot entries.
    EXPECT_EQ(List("T:\\dir\\*"),
              (std::vector<std::string>{"T:\\dir\\.", "T:\\dir\\..", "T:\\dir\\a.txt", "T:\\dir\\b.dat"}));
    // The pattern ignores case, and the name keeps the case it has on disk.
    EXPECT_EQ(List("T:\\dir\\*.TXT"), std::vector<std::string>{"T:\\dir\\a.txt"});
    // Null is the answer for a pattern without a drive, for a missing directory, and for a
    // wildcard in the directory part, even though d* would fit the existing dir.
    EXPECT_EQ(List("sub\\*.txt"), std::vector<std::string>{"<null>"});
    EXPECT_EQ(List("T:\\nodir\\*.txt"), std::vector<std::string>{"<null>"});
    EXPECT_EQ(List("T:\\d*\\*.txt"), std::vector<std::string>{"<null>"});
    DeleteStringArray(nullptr);
}

TEST_F(FilesTest, DiagnoseOpenFailure)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    // Qt needs its application object before the first QWidget is made.
    testsupport::EnsureQtApplication();
    QWidget owner;
    fs::create_directory(OnT("dir"));
    // errno is set by hand because the helper reads it as the reason of the failed open. Here the
    // "?" in the file name decides, and the code is 5380 instead of one for ENOENT.
    errno = ENOENT;
    DiagnoseOpenFailure("T:\\dir\\bad?.txt", true, platform::HandleOf(&owner), false);
    EXPECT_EQ(GetLastFileError(), 5380);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("\"bad?.txt\""), std::string::npos);

    struct Case {
        const char* path;
        bool existing;
        int error;
        int expected;
    };
    testsupport::WriteFileBytes(OnT("dir/ro.txt"), "");
    chmod(OnT("dir/ro.txt").c_str(), 0444);
    testsupport::WriteFileBytes(OnT("dir/rw.txt"), "");
    // One errno can lead to several codes, as the path is examined too: ENOENT gives 5382 when the
    // drive is missing, 5381 when the folder is missing and 5385 when only the file is. EACCES
    // gives 5386 for the read-only file and 5384 for the writable one.
    const Case cases[] = {
        {"Q:\\file.txt", false, ENOENT, 5382},       {"T:\\nodir\\file.txt", false, ENOENT, 5381},
        {"T:\\dir\\ro.txt", true, EACCES, 5386},     {"T:\\dir\\rw.txt", true, EACCES, 5384},
        {"T:\\dir\\rw.txt", true, EMFILE, 5393},     {"T:\\dir\\new.txt", false, ENOENT, 5385},
        {"T:\\dir\\rw.txt", false, ENOMEM, 5392},    {"T:\\dir\\rw.txt", false, EIO, 5394},
    };
    for (const Case& c : cases) {
        // errno has to be set right before the call, since library calls in between may change it.
        errno = c.error;
        DiagnoseOpenFailure(c.path, false, nullptr, c.existing);
        EXPECT_EQ(GetLastFileError(), c.expected) << c.path;
    }
    errno = EACCES;
    DiagnoseWriteFailure("T:\\dir\\gone.txt", false, nullptr);
    EXPECT_EQ(GetLastFileError(), 5390);
    errno = EIO;
    DiagnoseCloseFailure("T:\\dir\\rw.txt", false, nullptr);
    EXPECT_EQ(GetLastFileError(), 5397);
    // Mode 0200 takes away the right to read, so now the read fails on permission.
    chmod(OnT("dir/ro.txt").c_str(), 0200);
    DiagnoseReadFailure("T:\\dir\\ro.txt", false, nullptr, true);
    EXPECT_EQ(GetLastFileError(), 5384);
    DiagnoseReadFailure("T:\\dir\\gone.txt", false, nullptr, false);
    EXPECT_EQ(GetLastFileError(), 5239);
    EXPECT_EQ(ShowFileError("T:\\dir\\gone.txt", nullptr), 0);
}

TEST_F(FilesTest, ComponentLibraryTextAndConcatenation)
{
    // The brace in the comment must not count. The first word after the first real brace decides,
    // and it only has to begin with COMPONENT.
    testsupport::WriteFileBytes(OnT("lib.txt"), "% a comment { here\n  {  COMPONENTs \"x\"}");
    // Here that word is "pattern"; the COMPONENT one level deeper does not help.
    testsupport::WriteFileBytes(OnT("other.txt"), "{pattern {COMPONENT}}");
    testsupport::WriteFileBytes(OnT("comment.txt"), "% only a comment");
    EXPECT_TRUE(IsComponentLibraryText("T:\\lib.txt"));
    EXPECT_FALSE(IsComponentLibraryText("T:\\other.txt"));
    EXPECT_FALSE(IsComponentLibraryText("T:\\comment.txt"));

    testsupport::WriteFileBytes(OnT("out.txt"), "old");
    // The old content of the target is replaced, and a source that does not exist is passed over
    // without making the call fail. The null ends the list of sources.
    EXPECT_TRUE(ConcatenateFiles("T:\\out.txt", "T:\\lib.txt", "T:\\missing", "T:\\comment.txt", nullptr));
    EXPECT_EQ(testsupport::ReadFileBytes(OnT("out.txt")),
              testsupport::ReadFileBytes(OnT("lib.txt")) + "% only a comment");
    EXPECT_FALSE(ConcatenateFiles("T:\\out.txt", nullptr));
}

TEST_F(FilesTest, RunViewerStartsItWithoutAShell)
{
    ConfigMgr config;
    config.InitTables();
    SetConfigMgr(&config);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    // String 1 of the configuration holds the viewer's command line.
    config.SetString(1, "no-such-viewer-tirvo --flag");
    EXPECT_FALSE(RunViewer("T:\\report.txt"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5251"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("no-such-viewer-tirvo --flag"), std::string::npos);

    // The file name stays one argument, quotes and all.
    const std::string script = OnT("viewer.py");
    // The script writes the arguments after its output path, joined by "|". A file name split at
    // its quote or space would show up as extra parts.
    testsupport::WriteFileBytes(script, "import sys\nopen(sys.argv[1], 'w').write('|'.join(sys.argv[2:]))\n");
    config.SetString(1, ("python3 \"" + script + "\" " + OnT("args.txt")).c_str());
    testsupport::WriteFileBytes(OnT("a\" b.txt"), "");
    EXPECT_TRUE(RunViewer("T:\\a\" b.txt"));
    std::string args;
    // RunViewer returns without waiting for the viewer, so its output is polled for. An empty
    // result also covers the moment when the script has opened the file but not yet written it.
    for (int i = 0; i < 1500 && args.empty(); ++i) {  // up to 30 s on a loaded machine
        usleep(20000);
        args = testsupport::ReadFileBytes(OnT("args.txt"));
    }
    // The viewer gets the real path, not the T: form.
    EXPECT_EQ(args, OnT("a\" b.txt"));
    // The global pointer must be cleared before the local config goes out of scope.
    SetConfigMgr(nullptr);
}

TEST_F(FilesTest, ProgramFilesAndTheRegisteredHost)
{
    fs::create_directory(OnT("profile"));
    testsupport::WriteFileBytes(OnT("profile/help.dat"), "");
    platform::WriteProfileString("TIRVO", "QEN-PATH", OnT("elsewhere").c_str());
    // The directory named in the profile holds no help.dat, so the given path comes back
    // unchanged.
    EXPECT_EQ(LocateProgramFile("TIRVO", "QEN", "c:\\x\\help.dat"), "c:\\x\\help.dat");
    platform::WriteProfileString("TIRVO", "QEN-PATH", OnT("profile").c_str());
    // Now the file is there: the directory, a backslash and only the file name of the given path
    // form the answer.
    EXPECT_EQ(LocateProgramFile("TIRVO", "QEN", "c:\\x\\help.dat"), (OnT("profile") + "\\help.dat").c_str());

    CString directory;
    EXPECT_FALSE(IsHostProgramRegistered());
    fs::create_directory(OnT("host"));
    testsupport::WriteFileBytes(OnT("host/host.exe"), "");
    testsupport::WriteFileBytes(platform::RegistryFilePath(),
                                "[HKEY_CLASSES_ROOT\\VarnelDesignFile\\Shell\\Open\\Command]\n"
                                "@=\"T:\\host\\host.exe\" \"%1\"\n");
    ASSERT_TRUE(GetHostProgramDir(&directory));
    // The directory is cut from the quoted program in the command, keeps its last backslash, and
    // loses the "%1" argument.
    EXPECT_EQ(directory, "T:\\host\\");
    ASSERT_TRUE(GetHostSystemDir(&directory));
    EXPECT_EQ(directory, "T:\\host\\system/");
    // host.exe still exists, but a value without quotes is not accepted as a registration.
    testsupport::WriteFileBytes(platform::RegistryFilePath(),
                                "[HKEY_CLASSES_ROOT\\VarnelDesignFile\\Shell\\Open\\Command]\n"
                                "@=T:\\host\\host.exe\n");
    EXPECT_FALSE(IsHostProgramRegistered());
}

}  // namespace

namespace {

TEST(DesignPathTest, FileNameAndDirectoryOfTheActiveDesign)
{
    struct Case {
        const char* path;
        const char* name;
        const char* directory;
    };
    // The path is cut at its last backslash, slash or colon, and that character is dropped. So
    // C:\main.pcb leaves "C:" while C:main.pcb leaves only "C".
    const Case kCases[] = {
        {"C:\\boards\\main.pcb", "main.pcb", "C:\\boards"},
        {"C:\\main.pcb", "main.pcb", "C:"},
        {"C:main.pcb", "main.pcb", "C"},
        {"/tmp/boards/main.pcb", "main.pcb", "/tmp/boards"},
        {"main.pcb", "main.pcb", ""},
        {"", "", ""},
    };
    testsupport::ActiveDesignStandIn design;
    char buf[kDesignPathBufferSize];
    for (const Case& c : kCases) {
        design.pathName = c.path;
        EXPECT_EQ(GetDesignFileName(buf, sizeof buf), static_cast<int>(std::strlen(c.name))) << c.path;
        EXPECT_STREQ(buf, c.name) << c.path;
        EXPECT_EQ(GetDesignDirectory(buf, sizeof buf), static_cast<int>(std::strlen(c.directory))) << c.path;
        EXPECT_STREQ(buf, c.directory) << c.path;
    }
}

TEST(DesignPathTest, NeedsAFullSizeBufferAndAnActiveDesign)
{
    // The old text shows that a refused call empties the buffer and does not just return 0.
    char buf[kDesignPathBufferSize] = "stale";
    int length = -1;
    EXPECT_ASSERTS(1, length = GetDesignFileName(buf, sizeof buf));
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(buf, "");
    EXPECT_ASSERTS(1, length = GetDesignDirectory(buf, sizeof buf));
    EXPECT_EQ(length, 0);

    testsupport::ActiveDesignStandIn design;
    design.pathName = "C:\\boards\\main.pcb";
    // The name itself would fit, yet a buffer one byte below kDesignPathBufferSize is refused.
    EXPECT_ASSERTS(1, length = GetDesignFileName(buf, kDesignPathBufferSize - 1));
    EXPECT_EQ(length, 0);
    EXPECT_ASSERTS(1, length = GetDesignDirectory(nullptr, kDesignPathBufferSize));
    EXPECT_EQ(length, 0);
}

}  // namespace
