/*
 * Runs the macro commands of lines and arcs through real files: one test records a line's
 * properties and plays them back on another line, the other plays faulty statements and expects an
 * error box for each. The fixture supplies what the macro player relies on, namely registered
 * commands, an active design that is open and not busy, and targets for the indicator and the
 * prompt. Played commands act on the objects in the edit tool's selection. Macro names are given
 * without a path, so each test makes its own temporary folder the current directory.
 */
#include "cmn/tools/ModelMacroLinks.h"

#include "cmn/framework/FrameworkHooks.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/tests/EditTestContext.h"
#include "platform/FileSystem.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The entry with 0 and a null function ends the table.
const MacroCommand kCommands[] = {
    {7190, Line::PlayPropertiesMacro},
    {7195, VaskoArc::HandleWidthMacro},
    {0, nullptr},
};

// Accepts the recorder's indicator and prompt updates and drops them, as no test looks at them.
class Surroundings : public RecorderIndicator, public PromptTextTarget {
public:
    void SetRecorderIndicator(int) override {}
    void SetPromptText(const char*, int) override {}
};

// The edit context's design as the macro player sees it: open, its tool idle.
class MacroDesign : public edittest::EditDesign, public ActiveDesignState {
public:
    bool HasActiveDesign() const override { return true; }
    bool IsToolBusy() const override { return false; }
};

// The model's macro commands recorded into and played from real macro files, in a
// folder of their own that is the current directory meanwhile.
class ModelMacroTest : public testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs for every test, but a static is initialised once per process, so the commands
        // are registered a single time; the comma expression merely gives the call a value to
        // store.
        static const bool registered = (RegisterMacroCommands(kCommands), true);
        (void)registered;
        InitMacroArguments();
        model::Editing().macros = &macros;
        // Saved before the change, as TearDown needs it to go back.
        ASSERT_TRUE(platform::GetCurrentDirectory(previousDirectory));
        ASSERT_TRUE(platform::ChangeDirectory(folder.Path().c_str()));
        SetRecorderIndicatorTarget(&surroundings);
        SetPromptTextTarget(&surroundings);
        testsupport::SetActiveDesign(&design);
    }
    void TearDown() override
    {
        // The targets are members of this fixture, so the global pointers to them are cleared
        // before they are destroyed. The active design likewise returns to the one owned by the
        // edit context.
        SetRecorderIndicatorTarget(nullptr);
        SetPromptTextTarget(nullptr);
        testsupport::SetActiveDesign(&edit.design);
        platform::ChangeDirectory(previousDirectory.c_str());
    }

    std::string Read(const std::string& name) const
    {
        // Binary mode on both sides keeps the line ends exactly as they are in the file.
        std::ifstream in(folder.File(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the macro is played.
        std::ofstream(folder.File(name), std::ios::binary) << text;
    }

    edittest::EditContext edit;
    MacroDesign design;
    tools::FrameworkMacroLinks macros;
    testsupport::TempDir folder;
    Surroundings surroundings;
    std::string previousDirectory;
};

TEST_F(ModelMacroTest, ConfirmedLinePropertiesAreRecordedAndPlayBack)
{
    ASSERT_TRUE(StartRecording("_lines"));
    Line::RecordPropertiesMacro(25400, Line::kDashed, true);
    StopRecording();
    const std::string recorded = Read("_lines");
    EXPECT_NE(recorded.find("LineProperties"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("Style=Dashed"), std::string::npos) << recorded;

    // Starts with a width of 10 and a continuous style, both different from the recorded values,
    // so a match afterwards can only come from playback.
    auto line = std::unique_ptr<Line>(Line::LineFromCoords(0, 0, 1000, 0, 10, Line::kContinuous));
    edit.tool.selection = {line.get()};
    PlayMacro("_lines");
    EXPECT_EQ(line->width, 25400);
    EXPECT_EQ(line->GetLineStyle(), Line::kDashed);
}

TEST_F(ModelMacroTest, BadArgumentsReachTheMacroError)
{
    struct Case {
        const char* statement;
        const char* command;
    };
    const Case cases[] = {
        {"LineProperties Selection=2000mm;", "LineProperties"},
        {"lineproperties Selection=10 Style=Wavy;", "lineproperties"},
        {"LineProperties;", "LineProperties"},
        {"ArcWidth Selection=0;", "ArcWidth"},
        {"ArcWidth Everything=10;", "ArcWidth"},
    };
    auto line = std::unique_ptr<Line>(Line::LineFromCoords(0, 0, 1000, 0, 10, Line::kContinuous));
    edit.tool.selection = {line.get()};
    for (const Case& c : cases) {
        Write("bad", std::string("Macro m\r\n") + c.statement + "\r\nEnd\r\n");
        // A new box script for each statement, so that the count of one covers this statement
        // alone.
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        PlayMacro("bad");
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.statement;
        EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5021") << c.statement;
        // The message names the command as the macro spelled it, which is why the lower-case
        // statement expects a lower-case name.
        EXPECT_NE(boxes.Boxes()[0].request.text.find(c.command), std::string::npos) << boxes.Boxes()[0].request.text;
        EXPECT_EQ(line->width, 10) << c.statement;
    }
}

}  // namespace
