/*
 * Plays small macro files written into the test folder and checks what came of them: the logged
 * command calls, the message boxes, the prompts and the states of the recorder's indicator. A test
 * writes its files first, scripts an answer for each box it expects, and only then calls
 * PlayMacro, which has finished when it returns. The table test repeats this for one faulty file
 * after another. Later tests cover nested files, limits, refused playing, playing during a
 * recording, and the lookup of commands and files.
 */
#include "cmn/framework/tests/MacroFixture.h"

#include "testsupport/AssertCapture.h"

#include <string>

namespace {

using testsupport::MacroCall;
using testsupport::MacroTest;
using testsupport::ScriptedMessageBox;
using platform::MessageBoxChoice;

using Calls = std::vector<MacroCall>;

// Expects the boxes shown, each as its caption and pieces its text must hold.
struct ExpectedBox {
    // The caption must match in full, while the text is only searched for the pieces, so the tests
    // don't depend on the exact wording.
    const char* caption;
    std::vector<std::string> pieces;
};

void ExpectBoxes(const ScriptedMessageBox& boxes, const std::vector<ExpectedBox>& expected)
{
    // A failed ASSERT leaves only this helper, not the test that called it. It is needed because
    // the loop indexes the shown boxes by the number of expected ones.
    ASSERT_EQ(boxes.Boxes().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& text = boxes.Boxes()[i].request.text;
        EXPECT_EQ(boxes.Boxes()[i].request.caption, expected[i].caption) << text;
        for (const std::string& piece : expected[i].pieces)
            EXPECT_NE(text.find(piece), std::string::npos) << "'" << piece << "' not in: " << text;
    }
}

TEST_F(MacroTest, PlayingRunsEveryMacroOfTheFileWithItsArgumentsInOrder)
{
    WriteFile("two",
              "# a file of two macros\r\n"
              "Macro first\r\n"
              "  ZoomAll;\r\n"
              "  CenterAt x=10, .Layer=Top \"a \\\"b\\\" \\\\\" # a comment between tokens\n"
              "     0x10 12mil -5 Left, \"\";\r\n"
              "End\r\n"
              "MACRO second zoomall; end");
    PlayMacro("two");
    // The keyword is logged as the file spells it, so the second macro gives "zoomall". Each
    // escaped quote or backslash loses its escaping backslash, and the empty string still counts
    // as an argument.
    EXPECT_EQ(LoggedCalls(), (Calls{{"ZoomAll", {}},
                              {"CenterAt", {"x=10", ".Layer=Top", "a \"b\" \\", "0x10", "12mil", "-5", "Left", ""}},
                              {"zoomall", {}}}));
    // The indicator goes to 2 and back to 0 once for the whole file, not once for each of its two
    // macros.
    EXPECT_EQ(surroundings.indicatorStates, (std::vector<int>{2, 0}));
    EXPECT_EQ(GetMacroRecorderState(), kMacroIdle);
}

TEST_F(MacroTest, BuiltInStatementsShowMessagesPromptsAndLogBoxes)
{
    const std::string log = folder.File("batch.log");
    WriteFile("builtins",
              "Macro m\n"
              "Message Hello; Message \"Hello\";\n"
              "Print \"Step 1\"; Ok; Cancel; Beep;\n"
              "BatchOn \"" + log + "\"; Message Logged; BatchOff;\n"
              "ZoomAll;\n"
              "End\n");
    ScriptedMessageBox boxes;
    // Two answers serve three Message statements: the one between BatchOn and BatchOff goes to the
    // log file and shows no box.
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    PlayMacro("builtins");
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Hello");
    EXPECT_EQ(boxes.Boxes()[1].request.text, "Hello");
    EXPECT_EQ(surroundings.prompts, (std::vector<std::pair<std::string, int>>{{"Step 1", 0}}));
    EXPECT_EQ(testsupport::ReadFileBytes(log), "Logged");
    EXPECT_EQ(LoggedCalls(), (Calls{{"ZoomAll", {}}}));
}

TEST_F(MacroTest, ErrorsNameTheFileAndLineAndPlayingGoesOn)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<ExpectedBox> boxes;
        Calls calls;
    } kCases[] = {
        {"nomessage", "Macro m\nMessage;\nZoomAll;\nEnd\n",
         {{"Error 5015", {"nomessage", "Syntax error", "line 2"}}}, {{"ZoomAll", {}}}},
        {"quotedcall", "Macro m\nCall \"sub\";\nZoomAll;\nEnd\n",
         {{"Error 5015", {"quotedcall", "Syntax error", "line 2"}}}, {{"ZoomAll", {}}}},
        // A command without a table entry does nothing, and its arguments go with it.
        {"unknown", "Macro m\n\nFrobnicate a=1 2;\nZoomAll;\nEnd\n", {}, {{"ZoomAll", {}}}},
        // There is no decimal point: 12.5 is 12, a bad character and 5.
        {"decimal", "Macro m\nZoomAll 12.5;\nEnd\n", {{"Error 5016", {"'.'"}}}, {{"ZoomAll", {"12", "5"}}}},
        // Key-binding words are no statements of a macro.
        {"keyword", "Macro m\nMenu \"x\";\nZoomAll;\nEnd\n",
         {{"Error 5015", {"keyword", "Syntax error", "line 2"}}}, {{"ZoomAll", {}}}},
        {"toolong", ("Macro m\nZoomAll " + std::string(101, 'a') + ";\nZoomAll " + std::string(100, 'b') +
                     ";\nEnd\n"),
         {{"Error 5015", {"toolong", "Token too long", "line 2"}}}, {{"ZoomAll", {std::string(100, 'b')}}}},
        // A statement outside any macro is skipped up to its semicolon.
        {"outside", "ZoomAll;\nMacro m CenterAt; End\n", {{"Error 5015", {"outside", "line 1"}}},
         {{"CenterAt", {}}}},
        // A macro cut off before its End (the name was once freed twice).
        {"noend", "Macro e", {{"Error 5015", {"noend", "Syntax error", "line 1"}}}, {}},
        {"noendafter", "Macro e\nZoomAll;\n", {{"Error 5015", {"noendafter", "Syntax error"}}}, {{"ZoomAll", {}}}},
        // A second error right after the first is not reported again.
        {"twice", "Macro m\n= = ; = ;\nZoomAll;\nEnd\n", {{"Error 5015", {"twice", "line 2"}}}, {{"ZoomAll", {}}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.text);
        // The log is shared by all cases, so without this a case would also see the calls of the
        // one before.
        LoggedCalls().clear();
        ScriptedMessageBox boxes;
        // The script holds one answer for each box the case expects; cases such as "unknown"
        // expect none.
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            boxes.Answer(MessageBoxChoice::Ok);
        PlayMacro(c.name);
        ExpectBoxes(boxes, c.boxes);
        EXPECT_EQ(LoggedCalls(), c.calls);
    }
}

TEST_F(MacroTest, ACalledFileIsReadInPlaceOfItsCallAndErrorsNameItsOwnLines)
{
    WriteFile("main", "Macro m\nCenterAt 1;\nCall sub;\nCenterAt 4;\n?\nEnd\n");
    WriteFile("sub", "CenterAt 2;\n\n= ;\nCenterAt 3;");
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    PlayMacro("main");
    EXPECT_EQ(LoggedCalls(), (Calls{{"CenterAt", {"1"}}, {"CenterAt", {"2"}}, {"CenterAt", {"3"}}, {"CenterAt", {"4"}}}));
    ExpectBoxes(boxes, {{"Error 5015", {"\"sub\"", "line 3"}}, {"Error 5016", {"'?'"}}});
}

TEST_F(MacroTest, NoMoreThanEightMacroFilesAreOpenAtOnce)
{
    // "main" and seven nested openings of "self" make eight files. The eighth opening of "self"
    // fails with the one box, and then each of the seven open ones goes on to its own ZoomAll,
    // which gives seven calls.
    WriteFile("main", "Macro m\nCall self;\nEnd\n");
    WriteFile("self", "Call self;\nZoomAll;\n");
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    PlayMacro("main");
    ExpectBoxes(boxes, {{"Warning 5008", {"self"}}});
    EXPECT_EQ(LoggedCalls(), Calls(7, MacroCall{"ZoomAll", {}}));
}

TEST_F(MacroTest, FilesThatCannotBeOpenedAreReported)
{
    WriteFile("callsmissing", "Macro m\nCall missing;\nZoomAll;\nEnd\n");
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    PlayMacro("absent");
    PlayMacro("callsmissing");
    ExpectBoxes(boxes, {{"Warning 5008", {"absent"}}, {"Warning 5008", {"missing"}}});
    EXPECT_EQ(LoggedCalls(), (Calls{{"ZoomAll", {}}}));
    // These two states come from "callsmissing" alone. A file that can't be opened at the start
    // never switches the indicator, while a failed Call inside a macro lets the playing go on.
    EXPECT_EQ(surroundings.indicatorStates, (std::vector<int>{2, 0}));
}

TEST_F(MacroTest, MoreThanTwoHundredArgumentsAreCutAtTwoHundred)
{
    std::string text = "Macro m\nCenterAt";
    // The arguments are the numbers 1 to 201. The last one kept is "200", which shows that the
    // surplus is dropped from the end, with one assertion.
    for (int i = 0; i < 201; ++i)
        text += " " + std::to_string(i + 1);
    WriteFile("many", text + ";\nEnd\n");
    EXPECT_ASSERTS(1, PlayMacro("many"));
    ASSERT_EQ(LoggedCalls().size(), 1u);
    ASSERT_EQ(LoggedCalls()[0].arguments.size(), 200u);
    EXPECT_EQ(LoggedCalls()[0].arguments.back(), "200");
}

TEST_F(MacroTest, ABusyToolOrNoDesignPlaysNothing)
{
    WriteFile("zoom", "Macro m ZoomAll; End");
    surroundings.toolBusy = true;
    PlayMacro("zoom");
    // Cleared so that the missing design is the only reason left. A busy tool is passed over
    // silently, a missing design is reported by an assertion.
    surroundings.toolBusy = false;
    surroundings.designActive = false;
    EXPECT_ASSERTS(1, PlayMacro("zoom"));
    EXPECT_TRUE(LoggedCalls().empty());
    EXPECT_TRUE(surroundings.indicatorStates.empty());
}

TEST_F(MacroTest, AMacroPlayedWhileRecordingRecordsTheCommandsItRuns)
{
    WriteFile("zoom", "Macro m ZoomAll; Message \"shown\"; CenterAt x=1 \"a b\"; End");
    ASSERT_TRUE(StartRecording("rec.mac"));
    {
        // The script lives only for the playing, whose Message needs one answer; nothing after it
        // expects a box.
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        PlayMacro("zoom");
    }
    EXPECT_EQ(GetMacroRecorderState(), kMacroRecording);
    StopRecording();
    // Only the commands are recorded, not the Message. The value 1 is written in quotes and reads
    // back as the same x=1, as the playback below shows.
    EXPECT_EQ(ReadFile("rec.mac"), "Macro  rec\r\nZoomAll;\r\nCenterAt x=\"1\" \"a b\";\r\nEnd\r\n");
    // The indicator stays at the recording state 1 throughout; the playing state 2 is not shown
    // during a recording.
    EXPECT_EQ(surroundings.indicatorStates, (std::vector<int>{1, 0}));

    // Played back, the recording runs each command once.
    LoggedCalls().clear();
    PlayMacro("rec.mac");
    EXPECT_EQ(LoggedCalls(), (Calls{{"ZoomAll", {}}, {"CenterAt", {"x=1", "a b"}}}));
}

TEST_F(MacroTest, CommandsAreFoundByTheirKeywordTextInAnyCase)
{
    EXPECT_NE(FindMacroCommand("ZOOMALL"), nullptr);
    EXPECT_EQ(FindMacroCommand("ZoomAl"), nullptr);
    EXPECT_EQ(FindMacroCommand("ZoomPrevious"), nullptr);
    // A table ends with the entry whose number is 0. Registering a second table is refused with an
    // assertion, and the lookups still go to the first.
    const MacroCommand other[] = {{7104, nullptr}, {0, nullptr}};
    EXPECT_ASSERTS(1, RegisterMacroCommands(other));
    EXPECT_EQ(FindMacroCommand("ZoomPrevious"), nullptr);
}

TEST_F(MacroTest, MacroFilesExistWhenReadableAndNamedWithinTheLimit)
{
    WriteFile("here.mac", "Macro m End");
    EXPECT_TRUE(MacroFileExists("here.mac"));
    EXPECT_FALSE(MacroFileExists("gone.mac"));
    // A folder exists too, but it is not a macro file.
    EXPECT_FALSE(MacroFileExists(folder.Path().c_str()));
    std::string path = "here.mac";
    // Each "./" adds two characters without changing the file meant: 8 + 124 * 2 = 256, the
    // longest name accepted. One more makes 258, which is refused although the file is still
    // there.
    for (int i = 0; i < 124; ++i)
        path = "./" + path;
    EXPECT_TRUE(MacroFileExists(path.c_str()));  // 256 characters
    EXPECT_FALSE(MacroFileExists(("./" + path).c_str()));
}

}  // namespace
