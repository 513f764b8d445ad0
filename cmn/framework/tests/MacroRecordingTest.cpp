/*
 * Drives the recorder directly and compares the finished file byte for byte. A recording is
 * started with a file name, each command is bracketed by MacroBeginCommand and MacroEndCommand
 * with its arguments in between, and StopRecording writes the closing line. The tests also cover
 * what is refused: arguments that could not be read back, calls while idle, and file names that
 * can't be used.
 */
#include "cmn/framework/tests/MacroFixture.h"

#include "testsupport/AssertCapture.h"

#include <string>

namespace {

using testsupport::MacroTest;
using platform::MessageBoxChoice;

TEST_F(MacroTest, RecordingWritesHeaderCommandsArgumentsAndEnd)
{
    ASSERT_TRUE(StartRecording(folder.File("quick.mac").c_str()));
    EXPECT_EQ(GetMacroRecorderState(), kMacroRecording);
    ASSERT_TRUE(MacroBeginCommand("ZoomAll"));
    EXPECT_TRUE(MacroEndCommand());
    ASSERT_TRUE(MacroBeginCommand("CenterAt"));
    EXPECT_TRUE(MacroWriteArgument("X", "12.5"));
    // A null name makes a positional argument, written as the bare value. Quotes are added only
    // where needed: "12.5" has a decimal point, which the player can't read bare, and "end" would
    // close the macro.
    EXPECT_TRUE(MacroWriteArgument(nullptr, "left"));
    EXPECT_TRUE(MacroWriteArgument(".Layer", "Top"));
    EXPECT_TRUE(MacroWriteArgument("Note", "say \"hi\" \\ bye"));
    EXPECT_TRUE(MacroWriteArgument(nullptr, "end"));
    EXPECT_TRUE(MacroEndCommand());

    // A paused recording takes no commands.
    PauseRecording();
    EXPECT_FALSE(MacroBeginCommand("ZoomAll"));
    ResumeRecording();
    StopRecording();

    EXPECT_EQ(ReadFile("quick.mac"),
              "Macro  quick\r\n"
              "ZoomAll;\r\n"
              "CenterAt X=\"12.5\" left .Layer=Top Note=\"say \\\"hi\\\" \\\\ bye\" \"end\";\r\n"
              "End\r\n");
    // Pausing shows 3, resuming shows 1 again, and stopping shows 0.
    EXPECT_EQ(surroundings.indicatorStates, (std::vector<int>{1, 3, 1, 0}));
    EXPECT_EQ(GetMacroRecorderState(), kMacroIdle);
}

TEST_F(MacroTest, ArgumentsThatWouldNotReadBackAreRefusedAndNotWritten)
{
    ASSERT_TRUE(StartRecording("refused.mac"));
    ASSERT_TRUE(MacroBeginCommand("CenterAt"));
    // The blank forces quotes: 97 + 2 characters and two quotes make 101, one more than a token
    // may have.
    const std::string tooLongQuoted = std::string(97, 'q') + " q";
    const std::string tooLongBare(101, 'q');
    const struct {
        const char* name;
        const char* value;
    } kRefused[] = {
        {"1x", "v"},                         // a name must be an identifier
        {"End", "v"},                        // a keyword is no name
        {"a-b", "v"},
        {"X", "two\nlines"},                 // a string holds no line break
        {"X", tooLongQuoted.c_str()},  // 101 characters once quoted
        {"X", tooLongBare.c_str()},
    };
    for (const auto& c : kRefused)
        EXPECT_FALSE(MacroWriteArgument(c.name, c.value)) << c.name;
    // One character fewer fits: 96 + 2 + 2 = 100. A bare value may use all 100 itself. Neither is
    // disturbed by the refusals before it.
    EXPECT_TRUE(MacroWriteArgument("X", (std::string(96, 'q') + " q").c_str()));
    EXPECT_TRUE(MacroWriteArgument("Y", std::string(100, 'q').c_str()));
    MacroEndCommand();
    StopRecording();
    EXPECT_EQ(ReadFile("refused.mac"),
              "Macro  refused\r\nCenterAt X=\"" + std::string(96, 'q') + " q\" Y=" + std::string(100, 'q') +
                  ";\r\nEnd\r\n");
}

TEST_F(MacroTest, NothingIsRecordedWhileIdle)
{
    EXPECT_FALSE(MacroBeginCommand("ZoomAll"));
    // Unlike the begin and end calls, writing an argument while idle answers true, although
    // nothing is written.
    EXPECT_TRUE(MacroWriteArgument("X", "1"));
    EXPECT_FALSE(MacroEndCommand());
    EXPECT_ASSERTS(1, StopRecording());
    EXPECT_ASSERTS(1, PauseRecording());
    EXPECT_TRUE(surroundings.indicatorStates.empty());
}

TEST_F(MacroTest, AnExistingFileIsOverwrittenOnlyWithConsent)
{
    WriteFile("keep.mac", "old");
    {
        testsupport::ScriptedMessageBox boxes;
        // Cancel must leave the old file untouched and the recorder idle; Ok, further down,
        // replaces the content.
        boxes.Answer(MessageBoxChoice::Cancel);
        EXPECT_FALSE(StartRecording("keep.mac"));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5014");
        EXPECT_NE(boxes.Boxes()[0].request.text.find("keep.mac"), std::string::npos);
    }
    EXPECT_EQ(ReadFile("keep.mac"), "old");
    EXPECT_EQ(GetMacroRecorderState(), kMacroIdle);
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        EXPECT_TRUE(StartRecording("keep.mac"));
    }
    StopRecording();
    EXPECT_EQ(ReadFile("keep.mac"), "Macro  keep\r\nEnd\r\n");
}

TEST_F(MacroTest, ToggleRecordsTheDefaultMacroOverwritingWithoutAsking)
{
    WriteFile("_default", "old");
    // No box is scripted, because the default macro is overwritten without a question. The header
    // drops the leading underscore of the file name.
    ToggleRecording();
    EXPECT_EQ(GetMacroRecorderState(), kMacroRecording);
    ToggleRecording();
    EXPECT_EQ(ReadFile("_default"), "Macro  default\r\nEnd\r\n");
}

TEST_F(MacroTest, HeaderNameIsAnIdentifierWhateverTheFileIsCalled)
{
    // A hyphen becomes an underscore, and the extension is dropped. A name that would be a keyword
    // or start with a digit gets the prefix "Macro_".
    const struct {
        const char* file;
        const char* header;
    } kCases[] = {
        {"my-macro.mac", "Macro  my_macro\r\nEnd\r\n"},
        {"end.mac", "Macro  Macro_end\r\nEnd\r\n"},
        {"_2nd", "Macro  Macro_2nd\r\nEnd\r\n"},
    };
    for (const auto& c : kCases) {
        ASSERT_TRUE(StartRecording(c.file)) << c.file;
        StopRecording();
        EXPECT_EQ(ReadFile(c.file), c.header);
    }
}

TEST_F(MacroTest, OverLongOrUnwritableNamesRecordNothing)
{
    // One character over the limit of 256. Both refusals come before the indicator is touched.
    EXPECT_FALSE(StartRecording(std::string(257, 'a').c_str()));
    EXPECT_FALSE(StartRecording("_no/such/folder/x.mac"));
    EXPECT_EQ(GetMacroRecorderState(), kMacroIdle);
    EXPECT_TRUE(surroundings.indicatorStates.empty());
}

}  // namespace
