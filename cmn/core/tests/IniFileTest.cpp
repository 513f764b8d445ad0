/*
 * Checks where an IniFile finds or creates its settings file, what it reads and writes there, and
 * which messages the user gets. Open prefers the directory that the profile key QEN-PATH names,
 * and can also use a file beside the program, in the current directory or in a default directory
 * given by the caller. Reads and writes then go to the current section. Problems found on the way
 * are kept in the object until a Report method says them, once. A scripted message box records
 * each box, and a test queues an answer before the call that shows one.
 */
#include "cmn/core/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ReplacementFile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A user with a WIN.INI of their own, working in a current directory of their own.
class IniFileTest : public testing::Test {
protected:
    // The current directory belongs to the whole process, so it is saved before the body changes
    // it. The folder has to exist before it can become the current one.
    IniFileTest()
        : m_config("TIRVO_CONFIG_DIR", m_temp.File("config")), m_saved(fs::current_path())
    {
        fs::create_directory(m_temp.File("config"));
        fs::create_directory(m_temp.File("cwd"));
        fs::create_directory(m_temp.File("profile"));
        fs::current_path(m_temp.File("cwd"));
    }
    // Leaves the temporary folder before m_temp is destroyed, and gives later tests their old
    // directory back.
    ~IniFileTest() override { fs::current_path(m_saved); }

    // Writes the key that Open looks up. TIRVO_CONFIG_DIR points into the temporary folder, so the
    // real settings of the user stay untouched.
    void SetProfilePath(const char* value) { platform::WriteProfileString("TIRVO", "QEN-PATH", value); }
    std::string ProgramDir() const { return fs::path(platform::ToPosixPath(platform::ModuleFileName())).parent_path(); }

    // Must stay the first member: m_config takes its path from it, and it has to outlive the
    // override.
    testsupport::TempDir m_temp;
    testsupport::EnvOverride m_config;
    fs::path m_saved;
    testsupport::ScriptedMessageBox m_boxes;
};

TEST_F(IniFileTest, WithoutTheProfileKeyTheCurrentDirectoryIsUsedSilently)
{
    testsupport::WriteFileBytes(m_temp.File("cwd/QEN.INI"), "[QEN]\r\nkey=value\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Open("TIRVO", "QEN", false));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(platform::ToPosixPath(ini.GetPath()), m_temp.File("cwd/QEN.INI"));
    char value[16];
    // Key names ignore case, and the result is the length of the value without the null: 5 for
    // "value".
    EXPECT_EQ(ini.GetString("KEY", value, sizeof value, "x"), 5);
    EXPECT_STREQ(value, "value");
}

TEST_F(IniFileTest, TheProfileDirectoryWinsOverTheCurrentDirectory)
{
    SetProfilePath(m_temp.File("profile").c_str());
    testsupport::WriteFileBytes(m_temp.File("profile/QEN.INI"), "[QEN]\r\nwhere=profile\r\n");
    // Both files exist and differ only in this value, so the value read tells which one was
    // opened.
    testsupport::WriteFileBytes(m_temp.File("cwd/QEN.INI"), "[QEN]\r\nwhere=cwd\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Open("TIRVO", "QEN", false));
    char value[16];
    ini.GetString("where", value, sizeof value, "");
    EXPECT_STREQ(value, "profile");
    // The write goes to the file that was opened and adds the key at the end of the section.
    EXPECT_NE(ini.WriteString("added", "1"), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(m_temp.File("profile/QEN.INI")), "[QEN]\r\nwhere=profile\r\nadded=1\r\n");
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// The value is the user's: a refusal, never a failed check of the program.
TEST_F(IniFileTest, AnEmptyOrOverlongProfileKeyRefusesWithoutAMessage)
{
    // An empty value, one that fills the 260-byte buffer (the read answers 259), and one
    // that leaves no room for the file's name.
    for (const std::string& value : {std::string(), "/" + std::string(300, 'd'), "/" + std::string(254, 'd')}) {
        // The last value has 255 characters; with a separator and QEN.INI it would take 263, more
        // than the buffer's 260.
        SetProfilePath(value.c_str());
        IniFile ini;
        EXPECT_ASSERTS(0, EXPECT_FALSE(ini.Open("TIRVO", "QEN", false)));
        EXPECT_TRUE(m_boxes.Boxes().empty());
        EXPECT_FALSE(ini.IsOpen());
    }
    // A bad value ends the search: the current directory is not used in its place.
    EXPECT_FALSE(fs::exists(m_temp.File("cwd/QEN.INI")));
}

// A file made at the start is said in one information message with its path; a program
// that has more to say about what it made adds it to the same message later.
TEST_F(IniFileTest, MissingFileIsCreatedInTheProfileDirectoryAndSaidOnce)
{
    SetProfilePath(m_temp.File("profile").c_str());
    const std::string said = "The settings file QEN.INI was not found: a new, empty one was created as " +
                             m_temp.File("profile/QEN.INI") + ". Every option starts with its default value.";
    // In the first pass Open shows the message itself. In the second it is held back until
    // ReportCreated, which adds its own text to it.
    for (const bool deferred : {false, true}) {
        // Makes the file missing again for the second pass; in the first there is nothing to
        // remove, which is no error.
        fs::remove(m_temp.File("profile/QEN.INI"));
        m_boxes.Answer(platform::MessageBoxChoice::Ok);
        // The boxes of both passes add up in m_boxes, so each pass counts from here.
        const std::size_t before = m_boxes.Boxes().size();
        IniFile ini;
        if (deferred)
            ini.DeferCreatedMessage();
        ASSERT_TRUE(ini.Open("TIRVO", "QEN", false));
        EXPECT_TRUE(fs::exists(m_temp.File("profile/QEN.INI")));
        EXPECT_FALSE(fs::exists(m_temp.File("cwd/QEN.INI")));
        EXPECT_EQ(ini.CreatedMessagePending(), deferred);
        // True only if the message was still waiting. In the first pass it has already been shown,
        // so the extra text is dropped.
        EXPECT_EQ(ini.ReportCreated("\nAnd more."), deferred);
        EXPECT_FALSE(ini.ReportCreated());
        ASSERT_EQ(m_boxes.Boxes().size(), before + 1) << deferred;
        const platform::MessageBoxRequest& box = m_boxes.Boxes().back().request;
        EXPECT_EQ(box.icon, platform::MessageBoxIcon::Information);
        EXPECT_EQ(box.caption, "Information 6035");
        EXPECT_EQ(box.text, deferred ? said + "\nAnd more." : said);
    }
    // Found the next time: nothing to say.
    IniFile again;
    again.DeferCreatedMessage();
    ASSERT_TRUE(again.Open("TIRVO", "QEN", false));
    EXPECT_FALSE(again.ReportCreated());
}

TEST_F(IniFileTest, AFileInTheProgramDirectoryAloneIsUsed)
{
    // A name of its own, so no other test sees the file while it exists.
    const std::string name = "QENPROGRAMDIRTEST";
    const std::string inProgramDir = ProgramDir() + "/" + name + ".INI";
    testsupport::WriteFileBytes(inProgramDir, "[" + name + "]\r\n");
    SetProfilePath(m_temp.File("profile").c_str());
    IniFile ini;
    const bool opened = ini.Open("TIRVO", name.c_str(), false);
    const std::string path = ini.GetPath();
    // Removed before the first ASSERT, because a failed ASSERT leaves the test at once and the
    // file would remain beside the program.
    fs::remove(inProgramDir);
    ASSERT_TRUE(opened);
    EXPECT_EQ(platform::ToPosixPath(path), inProgramDir);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedWithTwoWarnings)
{
    SetProfilePath(m_temp.File("profile").c_str());
    const std::string path = m_temp.File("profile/QEN.INI");
    testsupport::WriteFileBytes(path, "[QEN]\r\nkey=value\r\n");
    chmod(path.c_str(), 0444);
    // Another file further down the search order is not tried.
    testsupport::WriteFileBytes(m_temp.File("cwd/QEN.INI"), "[QEN]\r\n");
    // Two boxes will come, so two answers are queued: first the reason, 5386, then what follows
    // from it, 5101.
    m_boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Ok);
    IniFile ini;
    EXPECT_FALSE(ini.Open("TIRVO", "QEN", false));
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_NE(m_boxes.Boxes()[0].request.caption.find("5386"), std::string::npos);
    EXPECT_NE(m_boxes.Boxes()[1].request.caption.find("5101"), std::string::npos);
    EXPECT_NE(m_boxes.Boxes()[1].request.text.find("\nNo configuration changes will be saved!"), std::string::npos);
    char value[16];
    // After a refused Open the reads answer the caller's default, here 7 characters long, and the
    // writes answer 0. The value in the file is not used although it could be read.
    EXPECT_EQ(ini.GetString("key", value, sizeof value, "default"), 7);
    EXPECT_STREQ(value, "default");
    EXPECT_EQ(ini.WriteString("key", "x"), 0);
}

TEST_F(IniFileTest, QuietModeShowsNothing)
{
    SetProfilePath(m_temp.File("profile").c_str());
    IniFile created;
    // Quiet mode changes only the messages: a missing file is still created and a read-only one is
    // still refused.
    EXPECT_TRUE(created.Open("TIRVO", "QEN", true));
    chmod(m_temp.File("profile/QEN.INI").c_str(), 0444);
    IniFile readOnly;
    EXPECT_FALSE(readOnly.Open("TIRVO", "QEN", true));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(IniFileTest, ValuesAndKeysOfTheCurrentSection)
{
    IniFile ini;
    // Init takes the path as given, without a search. The file does not exist yet; the writes
    // below create it.
    ASSERT_TRUE(ini.Init(m_temp.File("cwd/a.ini").c_str(), "Orvanel", "QEN"));
    // The numbered keys are turned into names, as the bytes below show: 7386 is
    // CtrlAddsToSelection, 7390 is Integer1 and 7393 is MaxUnruledNetNodes. A true value is stored
    // as 1.
    EXPECT_NE(ini.WriteBool(7386, true), 0);
    EXPECT_NE(ini.WriteInt(7390, -42), 0);
    // This value does not fit in 32 bits, so a path through int would lose part of it.
    EXPECT_NE(ini.WriteLong(7393, 1234567890123L), 0);
    EXPECT_NE(ini.WriteString("text", "not a number"), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(m_temp.File("cwd/a.ini")),
              "[Orvanel]\r\nCtrlAddsToSelection=1\r\nInteger1=-42\r\nMaxUnruledNetNodes=1234567890123\r\n"
              "text=not a number\r\n");
    // The start values differ from those written, so each check proves that the read stored
    // something.
    bool flag = false;
    int number = 0;
    long big = 0;
    EXPECT_TRUE(ini.GetBool(7386, &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(ini.GetInt(7390, &number));
    EXPECT_EQ(number, -42);
    EXPECT_TRUE(ini.GetLong(7393, &big));
    EXPECT_EQ(big, 1234567890123L);

    // Text that is no number is a failure, and the value stays as it was.
    ASSERT_NE(ini.WriteString("Integer1", "abc"), 0);
    number = 7;
    EXPECT_FALSE(ini.GetInt(7390, &number));
    EXPECT_EQ(number, 7);
    EXPECT_FALSE(ini.GetBool(7390, &flag));
    // This key was never written: a missing key fails like an unreadable one, and there is no
    // default to fall back on.
    EXPECT_FALSE(ini.GetInt(7394, &number));

    std::string key, value;
    std::vector<std::string> keys;
    // The walk follows the order in the file. Integer1 was rewritten in its place, so it is still
    // the second key.
    for (bool more = ini.FirstKeyValue(&key, &value); more; more = ini.NextKeyValue(&key, &value))
        keys.push_back(key + "=" + value);
    EXPECT_EQ(keys, (std::vector<std::string>{"CtrlAddsToSelection=1", "Integer1=abc",
                                              "MaxUnruledNetNodes=1234567890123", "text=not a number"}));
    EXPECT_NE(ini.DeleteKey("text"), 0);
    ASSERT_TRUE(ini.SetSection("Other"));
    char* section = ini.GetSection();
    EXPECT_STREQ(section, "Other");
    // GetSection hands out an array that the caller owns and must free with delete[].
    delete[] section;
    // Nothing has been written to "Other", so the walk ends before its first key.
    EXPECT_FALSE(ini.FirstKeyValue(&key, &value));
}

TEST(IniFile, ClosedFileGivesTheDefaultCut)
{
    IniFile ini;
    char buffer[5];
    // Without an open file the default is copied, cut to the buffer: 5 bytes hold "abcd" and the
    // null, and the result counts the 4 characters copied.
    EXPECT_EQ(ini.GetString("key", buffer, sizeof buffer, "abcdefgh"), 4);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(ini.WriteString("key", "value"), 0);
    // A size of 0 leaves no room even for the null, which counts as a mistake of the caller.
    EXPECT_ASSERTS(1, ini.GetString("key", buffer, 0, "x"));
}

}  // namespace

TEST_F(IniFileTest, AKeyTheSectionLacksIsReadFromTheFallbackSection)
{
    testsupport::WriteFileBytes(m_temp.File("cwd/QEN.INI"),
                                "[QEN]\r\nold=1\r\nboth=old\r\nempty=x\r\n[Orvanel]\r\nboth=new\r\nempty=\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Open("TIRVO", "QEN", false));
    // Open has made QEN the current section; from here on Orvanel is, and QEN only serves keys
    // that Orvanel lacks.
    ASSERT_TRUE(ini.SetSection("Orvanel"));
    ini.SetFallbackSection("QEN");
    struct Case {
        const char* key;
        const char* expected;
    };
    // A key present in the section wins, even with an empty value.
    const Case kCases[] = {{"old", "1"}, {"both", "new"}, {"empty", ""}, {"none", "d"}};
    for (const Case& c : kCases) {
        char value[16];
        ini.GetString(c.key, value, sizeof value, "d");
        EXPECT_STREQ(value, c.expected) << c.key;
    }
    // Writes go to the current section only.
    ini.WriteString("old", "2");
    char value[16];
    // Reads the section directly, past the IniFile, since the fallback would hide which section a
    // value came from.
    platform::GetPrivateProfileString("QEN", "old", "", value, sizeof value, ini.GetPath());
    EXPECT_STREQ(value, "1");
    // Orvanel now has a key "old" of its own, and it covers the one in QEN.
    ini.GetString("old", value, sizeof value, "");
    EXPECT_STREQ(value, "2");
}

TEST_F(IniFileTest, ADefaultDirectoryTakesThePlaceOfTheCurrentOne)
{
    m_boxes.Answer(platform::MessageBoxChoice::Ok);
    IniFile ini;
    // No profile key is set, so the new file would otherwise go to the current directory; the
    // fourth argument replaces that. Creating it shows a message, hence the queued answer.
    ASSERT_TRUE(ini.Open("TIRVO", "QEN", false, m_temp.File("profile").c_str()));
    EXPECT_EQ(platform::ToPosixPath(ini.GetPath()), m_temp.File("profile/QEN.INI"));
    EXPECT_FALSE(fs::exists(m_temp.File("cwd/QEN.INI")));
}

namespace {

TEST_F(IniFileTest, WhatTheFileHoldsThatCannotBeUsedIsSaidOnceWithItsLines)
{
    testsupport::WriteFileBytes(m_temp.File("cwd/QEN.INI"), "stray text\r\n"
                                                           "[QEN]\r\n"
                                                           "key=1\r\n"
                                                           "no equals \x01 here\r\n"
                                                           "CtrlAddsToSelection=abc\r\n"
                                                           "[broken\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Open("TIRVO", "QEN", false));
    // Open accepts such a file and stays silent; what it found waits for ReportIgnored.
    EXPECT_TRUE(m_boxes.Boxes().empty());
    int value = 7;
    // 7386 is CtrlAddsToSelection, whose value "abc" is no number: the read fails and leaves the 7
    // alone.
    EXPECT_FALSE(ini.GetInt(7386, &value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(ini.GetInt(7386, &value));
    m_boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(ini.ReportIgnored());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_NE(m_boxes.Boxes()[0].request.caption.find("5460"), std::string::npos);
    const std::string& text = m_boxes.Boxes()[0].request.text;
    // Lines are counted from 1 over the whole file, not within a section. The control character
    // \x01 appears as "?" in the message.
    for (const char* part : {"QEN.INI holds what cannot be read; it is ignored:", "\nline 1: \"stray text\" is no setting.",
                             "\nline 4: \"no equals ? here\" is no setting.", "\nline 6: \"[broken\" is no setting.",
                             "\nline 5: the value \"abc\" of CtrlAddsToSelection cannot be read; the default is used."})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // The value is noted once, however often it is read.
    EXPECT_EQ(text.find("line 5", text.find("line 5") + 1), std::string::npos) << text;
    // The first report used up the notes, so the second has nothing to say and shows no box.
    EXPECT_FALSE(ini.ReportIgnored());
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
}

TEST_F(IniFileTest, AFileOfRandomBytesGivesOneMessage)
{
    std::string bytes;
    // A fixed start value gives the same bytes in each run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition.
    std::uint32_t state = 99;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        bytes += static_cast<char>(state >> 24);
    }
    testsupport::WriteFileBytes(m_temp.File("cwd/QEN.INI"), bytes);
    IniFile ini;
    ASSERT_TRUE(ini.Open("TIRVO", "QEN", false));
    m_boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(ini.ReportIgnored());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_NE(m_boxes.Boxes()[0].request.text.find("\nline 1: "), std::string::npos);
    // So many bad lines do not fit in one message; the rest is only counted at its end.
    EXPECT_NE(m_boxes.Boxes()[0].request.text.find(" more."), std::string::npos);
}

// Unreadable values of long keys and many lines that are no setting: one warning, whole,
// that lists what fits and counts the rest.
TEST_F(IniFileTest, LongNotesKeepTheMessageWhole)
{
    std::string bytes = "[QEN]\n";
    for (int i = 0; i < 12; ++i)
        bytes += std::string(200, static_cast<char>('a' + i)) + "=" + std::string(300, 'v') + "\n";
    for (int i = 0; i < 30; ++i)
        bytes += std::string(100, '~') + "\n";
    testsupport::WriteFileBytes(m_temp.File("cwd/QEN.INI"), bytes);
    IniFile ini;
    ASSERT_TRUE(ini.Open("TIRVO", "QEN", false));
    // Notes each value as a failed read would. The key and the value must match the file's text.
    for (int i = 0; i < 12; ++i)
        ini.NoteUnreadable(std::string(200, static_cast<char>('a' + i)).c_str(), std::string(300, 'v').c_str());
    m_boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(ini.ReportIgnored());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    const std::string& text = m_boxes.Boxes()[0].request.text;
    // The twelve keys and values alone are 12 * 500 = 6000 characters, so the message has to
    // shorten texts and leave entries out.
    EXPECT_LT(text.size(), 1024u);
    // A long line is shown by its first 40 characters and three dots.
    EXPECT_NE(text.find("\nline 14: \"" + std::string(40, '~') + "...\" is no setting."), std::string::npos) << text;
    // The count of what was left out comes last, so finding it here shows that the end was not cut
    // off.
    EXPECT_EQ(text.substr(text.size() - 6), " more.") << text;
}

TEST_F(IniFileTest, AFolderInTheFilesPlaceIsSaidWithTheReason)
{
    // A directory takes the name of the file, so the path exists but cannot be opened as one.
    fs::create_directory(m_temp.File("cwd/QEN.INI"));
    m_boxes.Answer(platform::MessageBoxChoice::Ok);
    IniFile ini;
    EXPECT_FALSE(ini.Open("TIRVO", "QEN", false));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_NE(m_boxes.Boxes()[0].request.caption.find("5101"), std::string::npos);
    // The system's own reason follows the path, and the consequence for the user stands on the
    // next line.
    EXPECT_NE(m_boxes.Boxes()[0].request.text.find("QEN.INI: Is a directory\nNo configuration changes will be saved!"),
              std::string::npos)
        << m_boxes.Boxes()[0].request.text;
    // A file that was never opened has no ignored lines to report.
    EXPECT_FALSE(ini.ReportIgnored());
    EXPECT_TRUE(fs::is_directory(m_temp.File("cwd/QEN.INI")));
}

TEST_F(IniFileTest, ASaveThatFailsLeavesTheFileAndIsSaidOnceWithTheReason)
{
    const std::string earlier = "[QEN]\r\nkey=1\r\n";
    testsupport::WriteFileBytes(m_temp.File("cwd/QEN.INI"), earlier);
    IniFile ini;
    ASSERT_TRUE(ini.Open("TIRVO", "QEN", false));
    // Nothing has failed yet, so there is no report and no box needs an answer.
    EXPECT_FALSE(ini.ReportSaveFailure());
    {
        // While this object lives, writes to QEN.INI fail. The block ends it before the checks, so
        // the report must use the reason kept from the failed writes.
        const platform::ScopedWriteFault full({"QEN.INI", 0, 5});
        EXPECT_EQ(ini.WriteString("key", "2"), 0);
        EXPECT_EQ(ini.WriteInt(7386, 1), 0);
    }
    // The file still has its earlier bytes in full: neither failed write left a part behind.
    EXPECT_EQ(testsupport::ReadFileBytes(m_temp.File("cwd/QEN.INI")), earlier);
    m_boxes.Answer(platform::MessageBoxChoice::Ok);
    // Two writes failed, but a single box covers both.
    EXPECT_TRUE(ini.ReportSaveFailure());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_NE(m_boxes.Boxes()[0].request.caption.find("5464"), std::string::npos);
    EXPECT_NE(m_boxes.Boxes()[0].request.text.find("QEN.INI: No space left on device."), std::string::npos)
        << m_boxes.Boxes()[0].request.text;
    EXPECT_FALSE(ini.ReportSaveFailure());
}

// A warning about what the settings name waits, once deferred, for the box of what the file
// holds that cannot be used: one box, the warning first, captioned with its number.
TEST_F(IniFileTest, AWarningKeptForTheReportIsSaidInItsBoxBeforeTheIgnoredLines)
{
    // boxesAtOnce is the number of boxes right after ReportWarning, before ReportIgnored is
    // called; said holds parts that the text of the one box must contain.
    struct Case {
        const char* what;
        bool defer;
        const char* file;
        std::size_t boxesAtOnce;
        const char* caption;
        std::vector<std::string> said;
    };
    const Case kCases[] = {
        {"at once", false, "[QEN]\r\nkey=1\r\n", 1, "Warning 5065", {"the key file is gone"}},
        {"with the lines", true, "[QEN]\r\nkey=1\r\nno setting\r\n", 0, "Warning 5065",
         {"the key file is gone\n\nThe settings file ", "line 3: \"no setting\" is no setting."}},
        {"alone", true, "[QEN]\r\nkey=1\r\n", 0, "Warning 5065", {"the key file is gone"}},
    };
    for (const Case& c : kCases) {
        // Each case gets a recorder of its own, so the counts below start from zero and do not
        // include the boxes of earlier cases.
        testsupport::ScriptedMessageBox boxes;
        testsupport::WriteFileBytes(m_temp.File("cwd/QEN.INI"), c.file);
        IniFile ini;
        if (c.defer)
            ini.DeferWarnings();
        ASSERT_TRUE(ini.Open("TIRVO", "QEN", false)) << c.what;
        // One answer is enough in each case, as the warning and the ignored lines share a box or
        // the warning stands alone.
        boxes.Answer(platform::MessageBoxChoice::Ok);
        ini.ReportWarning(5065, "the key file is gone");
        EXPECT_EQ(boxes.Boxes().size(), c.boxesAtOnce) << c.what;
        const bool reported = ini.ReportIgnored();
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.what;
        // Without deferring, the warning is already out and the file holds no bad line, so
        // ReportIgnored has nothing left and answers false.
        EXPECT_EQ(reported, c.defer) << c.what;
        // The caption carries the number of the warning, 5065, even when ignored lines follow it
        // in the same box.
        EXPECT_EQ(boxes.Boxes()[0].request.caption, c.caption) << c.what;
        for (const std::string& part : c.said)
            EXPECT_NE(boxes.Boxes()[0].request.text.find(part), std::string::npos)
                << c.what << ": " << boxes.Boxes()[0].request.text;
        EXPECT_FALSE(ini.ReportIgnored()) << c.what << ": said once";
    }
}

}  // namespace
