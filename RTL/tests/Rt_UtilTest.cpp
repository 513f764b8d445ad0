/*
 * Checks the helpers that find folders, preferences, the mapped language, help files and the PDF
 * viewer, and those that show dialogs. A ProgramFolder points the program's file name into a
 * temporary folder, where tests place ini files, mappings and help files; registry entries come
 * from a text file that a test rewrites or removes before it asks. State that lasts as long as the
 * process, such as the loaded mappings, is tested in child processes whose exit code carries the
 * result. The registry file and the dialog presenter outlive a single test, so tests that depend
 * on them set them up themselves.
 */
#include "RTL/Rt_Util.h"

#include "RTL/ClientProcs.h"
#include "RTL/EntryPoints.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using testsupport::EnvOverride;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// A program folder of its own: "<temp>/prog" stands for the executable.
class ProgramFolder {
public:
    ProgramFolder()
    {
        std::filesystem::create_directories(m_dir.File("System/Resources"));
        std::filesystem::create_directories(m_dir.File("Help"));
        // No file "prog" is created: the name only has to have the temporary folder as its parent
        // for the folder functions to answer paths inside it.
        SetProgramFileName(m_dir.File("prog"));
    }
    // Runs before m_dir is destroyed, so later tests do not look for files in a folder that is
    // gone.
    ~ProgramFolder() { SetProgramFileName(platform::ModuleFileName()); }
    std::string File(const std::string& name) const { return m_dir.File(name); }
    const std::string& Path() const { return m_dir.Path(); }

private:
    TempDir m_dir;
};

void WriteRegistry(const std::string& text)
{
    // A failing ASSERT leaves only this helper; the calling test goes on with the old registry
    // text.
    ASSERT_TRUE(WriteFileBytes(platform::RegistryFilePath(), text));
}

}  // namespace

TEST(Rt_Util, TextEqualsFoldsAsciiLettersOnly)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // The pairs "[" and "{", "@" and "`", and the bytes C9 and E9 differ by 0x20 just as "A" and
    // "a" do. They must stay unequal, which catches folding that flips this bit without checking
    // for a letter.
    const Case cases[] = {
        {"Pad", "PAD", true},     {"Pad", "Pad ", false}, {"", "", true},
        {"\xC9t", "\xE9t", false}, {"\xC9t", "\xC9T", true}, {"a_b", "A_B", true},
        {"[", "{", false},          {"@", "`", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextEquals(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(Rt_Util, ClearIOResultLeavesNoPendingCode)
{
    errno = ENOENT;
    ClearIOResult();
    EXPECT_EQ(errno, 0);
    ClearIOResult();
    EXPECT_EQ(errno, 0);
}

TEST(Rt_Util, PreferenceLocationTakesRegistryThenIniThenDefault)
{
    ProgramFolder program;
    std::remove(platform::RegistryFilePath().c_str());
    // While found is false the sources are read, and the answer goes into cached. The test resets
    // found before a lookup that has to see changed sources.
    bool found = false;
    std::string cached;
    EXPECT_EQ(GetPreferenceLocation(found, cached, "Application"), "\\Norvane2004");
    EXPECT_TRUE(found);

    ASSERT_TRUE(WriteFileBytes(program.File("System/PrefFolder.ini"),
                               "[Preference Location]\r\nApplication=Custom\r\nEmpty=\r\n"));
    found = false;
    EXPECT_EQ(GetPreferenceLocation(found, cached, "Application"), "\\Custom");
    found = false;
    // A key with an empty value falls back to the default just as a missing key does.
    EXPECT_EQ(GetPreferenceLocation(found, cached, "Empty"), "\\Norvane2004");
    found = false;
    EXPECT_EQ(GetPreferenceLocation(found, cached, "Other"), "\\Norvane2004");

    WriteRegistry("[HKEY_CURRENT_USER\\Software\\Norvane2004\\Preference Location]\nApplication=FromRegistry\n");
    found = false;
    // The ini file still says Custom for this key, so this shows that the registry comes first.
    EXPECT_EQ(GetPreferenceLocation(found, cached, "Application"), "\\FromRegistry");
    // A found location is kept although the sources change.
    std::remove(platform::RegistryFilePath().c_str());
    EXPECT_EQ(GetPreferenceLocation(found, cached, "Application"), "\\FromRegistry");
}

TEST(Rt_Util, DefaultRegistryKeys)
{
    // Runs in a child process, so what StartRt_Util sets up there does not reach the other tests.
    EXPECT_EXIT(
        {
            std::remove(platform::RegistryFilePath().c_str());
            StartRt_Util();
            const bool ok = GetPreferenceRegistryKey() == "Software\\Norvane2004" &&
                            GetPlatformRegistryKey() == "Software\\Norvane2004\\Ferrowind";
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Rt_Util, ProgramFoldersKeepTheirCase)
{
    ProgramFolder program;
    // Replaces the name that ProgramFolder has just set; the object stays for its destructor,
    // which restores the real name. The path need not exist, since the folder is cut from the text
    // at the last separator.
    SetProgramFileName("/Tools/MixedCase/PadsToZorp");
    EXPECT_EQ(GetProgramFolder(), "/Tools/MixedCase\\");
    EXPECT_EQ(GetSystemFolder(), "/Tools/MixedCase\\System\\");
    EXPECT_EQ(GetResourcesFolder(), "/Tools/MixedCase\\System\\Resources\\");
    EXPECT_EQ(GetProgramHelpFolder(), "/Tools/MixedCase\\Help\\");
    // Without a host the localized folders are the System folder's.
    EXPECT_EQ(GetLocalizedSystemFolder(), "/Tools/MixedCase\\System\\");
    EXPECT_EQ(GetHelpFolder(), "/Tools/MixedCase\\System\\Help\\");
}

TEST(Rt_Util, AppDataPreferenceFolderIsCreatedOneLevel)
{
    TempDir home;
    EnvOverride config("XDG_CONFIG_HOME", home.Path());
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), platform::ToWindowsPath(home.Path()));
    EXPECT_EQ(GetSpecialFolder(5), "");
    const std::string folder = GetAppDataPreferenceFolder();
    EXPECT_TRUE(std::filesystem::is_directory(home.File("Norvane2004")));
    // This folder comes without a closing separator, unlike the one from GetProgramFolder, so
    // callers add their own before a file name.
    EXPECT_EQ(folder, platform::ToWindowsPath(home.Path()) + "\\Norvane2004");

    EnvOverride missing("XDG_CONFIG_HOME", home.File("not/there"));
    // HOME is redirected as well, so that a fallback below the real home folder cannot answer in
    // place of the missing one.
    EnvOverride noHome("HOME", home.File("not/there"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), "");
}

namespace {

// Runs `body` in a child process whose language is German (Germany) and answers
// whether it exited with 0. Language mappings load once per process.
void ExpectInChild(void (*body)())
{
    // The language is set before body runs, because the first lookup in the process loads the
    // mappings. Memory changed in the child is lost with it, but files it writes stay on disk for
    // the next child.
    EXPECT_EXIT(
        {
            setenv("LC_ALL", "de_DE.UTF-8", 1);
            body();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

void Require(bool condition)
{
    // Leaves with code 1 because a failed EXPECT inside the child would not be reported by the
    // parent, which sees the exit code.
    if (!condition)
        std::_Exit(1);
}

// ExpectInChild takes a plain function pointer, so its lambdas cannot capture the test's folder
// and reach it through this pointer. A test sets it before its first child; it must not be used
// after that test has ended.
ProgramFolder* g_program = nullptr;

void WriteMappings(const char* text)
{
    Require(WriteFileBytes(g_program->File("System/Resources/LanguageMappings.dat"), text));
}

}  // namespace

TEST(Rt_Util, LanguageMappingMapsTheSystemLanguage)
{
    ProgramFolder program;
    g_program = &program;
    // None of these lines is usable: "abc" is no number, and 1031 is given first nothing and then
    // "x". The system language 1031, which is 0x0407, therefore comes back unmapped.
    ExpectInChild([] {
        WriteMappings("abc=1033\r\n1031=\r\n1031=x\r\n");
        Require(GetMappedLanguageId() == 0x0407);
    });
    // The first line for a language wins, so 1031 gives 1033 and not 1036. The neutral id ignores
    // the mapping: it is 7, the low part of 0x0407, where 1033 (0x0409) would give 9.
    ExpectInChild([] {
        WriteMappings("1031=1033\r\n1031=1036\r\n");
        Require(GetMappedLanguageId() == 1033);
        Require(GetNeutralLanguageId() == 7);
    });
    ExpectInChild([] {
        // Looked for once: a file made later in the run changes nothing.
        std::filesystem::remove(g_program->File("System/Resources/LanguageMappings.dat"));
        Require(GetMappedLanguageId() == 0x0407);
        WriteMappings("1031=1033\n");
        Require(GetMappedLanguageId() == 0x0407);
    });
    ExpectInChild([] {
        // A shut-down frees the mappings; the next start-up reads them again.
        WriteMappings("1031=1033\r\n");
        Require(GetMappedLanguageId() == 1033);
        StopRt_Util();
        WriteMappings("1031=1036\r\n");
        StartRt_Util();
        Require(GetMappedLanguageId() == 1036);
    });
    // Does not use ExpectInChild, which would set the language to German.
    EXPECT_EXIT(
        {
            setenv("LC_ALL", "es_ES", 1);
            std::_Exit(GetNeutralLanguageId() == 10 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

namespace {

bool UseSystemLocale()
{
    return true;
}

void* LocaleLookup(platform::ModuleHandle, const char* name)
{
    // Resolves this one entry point and answers null for other names, so the client functions
    // besides it stay unbound.
    return std::strcmp(name, "ClientAPI_GetUseSystemLocaleLanguage") == 0
               ? reinterpret_cast<void*>(&UseSystemLocale)
               : nullptr;
}

}  // namespace

TEST(Rt_Util, LocalizedFoldersFollowTheMappedLanguage)
{
    ProgramFolder program;
    g_program = &program;
    // The lookup has to be installed before BindClientAPI asks it for entry points. The folder's
    // existence is tested at the call and not remembered: "7" is answered first, then "1033" as
    // soon as that folder has been made.
    ExpectInChild([] {
        rtl::SetEntryPointLookup(LocaleLookup);
        ClientProcs::BindClientAPI();
        WriteMappings("1031=1033\r\n");
        const std::string resources = GetResourcesFolder();
        // The mapped folder is missing: the neutral language's is used whether or not it exists.
        Require(GetLocalizedSystemFolder() == resources + "7\\");
        std::filesystem::create_directory(g_program->File("System/Resources/1033"));
        Require(GetLocalizedSystemFolder() == resources + "1033\\");
        Require(GetHelpFolder() == resources + "1033\\Help\\");
    });
}

TEST(Rt_Util, FindHelpFileLooksInTheHelpFoldersInTurn)
{
    ProgramFolder program;
    EXPECT_EQ(FindHelpFile("C:\\docs\\manual.chm"), "C:\\docs\\manual.chm");
    // The file is in neither help folder yet, and the answer is still a full path, in the program
    // help folder. A caller cannot take the result as proof that the file exists.
    EXPECT_EQ(FindHelpFile("manual.chm"), GetProgramHelpFolder() + "manual.chm");
    std::filesystem::create_directories(program.File("System/Help"));
    ASSERT_TRUE(WriteFileBytes(program.File("System/Help/manual.chm"), "x"));
    EXPECT_EQ(FindHelpFile("manual.chm"), GetHelpFolder() + "manual.chm");
}

namespace {

struct Marker {
    ~Marker() { std::printf("static destructor ran\n"); }
};

}  // namespace

TEST(Rt_Util, TestModeDialogPrintsOneLineAndExitsWithoutShutDown)
{
    TempDir dir;
    const std::string out = dir.File("stdout.txt");
    // The exit code tells the outcomes apart: 3 if stdout could not be redirected, 2 if
    // ShowErrorMessage returned, 1 if it ended the process as expected. The marker and the atexit
    // handler would each add a line to the file if a normal shut-down ran.
    EXPECT_EXIT(
        {
            WriteRegistry("[HKEY_LOCAL_MACHINE\\Software\\Norvane\\TestMode]\n");
            if (!std::freopen(out.c_str(), "w", stdout))
                std::_Exit(3);
            static Marker marker;
            std::atexit([] { std::printf("atexit ran\n"); });
            ShowErrorMessage("Disk full", "");
            std::_Exit(2);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadFileBytes(out), "ShowDialogWithCaption withError Disk full\n");
}

TEST(Rt_Util, DialogsGoToTheInstalledPresenter)
{
    // A TestMode key left in the registry file would make the first dialog end the process.
    std::remove(platform::RegistryFilePath().c_str());
    // Static, so that the presenter, a lambda without captures, can write to it.
    static std::string seen;
    SetMessageDialogPresenter([](const std::string& caption, const std::string& message, TMsgDlgType type,
                                 TMsgDlgButtons buttons) {
        seen = caption + "|" + message + "|" + std::to_string(int(type)) + "|" + std::to_string(buttons);
        return int(mrCancel);
    });
    EXPECT_FALSE(IsTestMode());
    EXPECT_EQ(ShowDialogWithCaption("Ask", "Go on?", TMsgDlgType::mtConfirmation, mbOK | mbCancel), mrCancel);
    EXPECT_EQ(seen, "Ask|Go on?|3|12");
    // The message comes first and the title second here, while the presenter receives the caption
    // first. The 4 is mbOK alone; the 12 above is mbOK with mbCancel.
    ShowErrorMessage("Bad", "Title");
    EXPECT_EQ(seen, "Title|Bad|1|4");
    SetMessageDialogPresenter(nullptr);
    // The console form answers the first button of the set.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowDialogWithCaption("Ask", "Go on?", TMsgDlgType::mtConfirmation, mbNo | mbCancel), mrNo);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ask: Go on?\n");
}

TEST(Rt_Util, AcrobatCommandComesFromTheRegistryWithoutPlaceholders)
{
    WriteRegistry("[HKEY_CLASSES_ROOT\\acrobat\\Shell\\Open\\Command]\n"
                  "@=\"/opt/viewer/bin/view\" /u \"%1\" %1\n");
    // Only the words "/u", "\"%1\"" and "%1" are taken out. The blank before each of them stays,
    // which gives the three at the end.
    EXPECT_EQ(GetAcrobatCommand(), "\"/opt/viewer/bin/view\"   ");
    // Without an acrobat key the default value of ".pdf" names the class, here PdfFile, and the
    // open command of that class is used.
    WriteRegistry("[HKEY_CLASSES_ROOT\\.pdf]\n@=PdfFile\n"
                  "[HKEY_CLASSES_ROOT\\PdfFile\\Shell\\Open\\Command]\n@=/usr/bin/pdfview \"%1\"\n");
    // "/u" goes only as a word of its own: POSIX paths hold "/u" too.
    EXPECT_EQ(GetAcrobatCommand(), "/usr/bin/pdfview ");
    std::remove(platform::RegistryFilePath().c_str());
    EXPECT_EQ(GetAcrobatCommand(), "");
}

TEST(Rt_Util, OpenPdfHelpPassesTheFileAsOneArgument)
{
    ProgramFolder program;
    const std::string log = program.File("args.txt");
    const std::string viewer = program.File("viewer.sh");
    // The script writes one argument per line to a temporary name and then renames the file, so
    // the waiting test cannot read a half-written log.
    ASSERT_TRUE(WriteFileBytes(viewer, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + log +
                                           ".tmp\"\nmv \"" + log + ".tmp\" \"" + log + "\"\n"));
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    WriteRegistry("[HKEY_CLASSES_ROOT\\acrobat\\Shell\\Open\\Command]\n@=\"" + viewer + "\" \"%1\"\n");
    // The name holds characters that a shell would act on. It must arrive whole, as one line of
    // the log.
    const std::string manual = "odd; $(name) & 'quoted'.pdf";
    ASSERT_TRUE(WriteFileBytes(program.File("Help/" + manual), "%PDF"));

    EXPECT_FALSE(OpenPdfHelp("missing.pdf", 1));
    // A name not found as given is taken from the program help folder.
    ASSERT_TRUE(OpenPdfHelp("elsewhere\\" + manual, 12));
    std::string args;
    // The viewer runs beside the test, so the log is polled, 1000 times at 10 ms, for about ten
    // seconds at most.
    for (int i = 0; i < 1000 && (args = ReadFileBytes(log)).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(args, "/a\npagemode=bookmarks&page=12\n" + program.File("Help/" + manual) + "\n");
}
