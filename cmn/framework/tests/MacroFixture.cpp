/*
 * Gives macro tests their surroundings and the handler behind the test commands. The handler logs
 * what it was called with and repeats the call to the recorder, so one command serves both playing
 * and recording tests. SetUp empties the shared log and attaches the doubles; TearDown detaches
 * them again.
 */
#include "cmn/framework/tests/MacroFixture.h"

#include "cmn/core/RptWritr.h"
#include "platform/FileSystem.h"
#include "testsupport/ActiveContextWriter.h"

namespace testsupport {
namespace {

bool LogCall(const char* keyword, int count, const char* const* names, const char* const* values)
{
    MacroCall call{keyword, {}};
    for (int i = 0; i < count; ++i)
        call.arguments.push_back(names[i] ? std::string(names[i]) + "=" + values[i] : std::string(values[i]));
    // While nothing is being recorded, or the recording is paused, the recorder answers false
    // here. Arguments and end are then left out together, and the call is still logged.
    if (MacroBeginCommand(keyword)) {
        for (int i = 0; i < count; ++i)
            MacroWriteArgument(names[i], values[i]);
        MacroEndCommand();
    }
    MacroTest::LoggedCalls().push_back(call);
    return true;
}

const MacroCommand kCommands[] = {
    {7102, LogCall},  // ZoomAll
    {7101, LogCall},  // CenterAt
    {7350, RptWritr::PlayReportSettingsMacro},
    {0, nullptr},
};

}  // namespace

std::vector<MacroCall>& MacroTest::LoggedCalls()
{
    static std::vector<MacroCall> calls;
    return calls;
}

void MacroTest::SetUp()
{
    // The static initialiser runs once for the whole program, since a second registration would be
    // refused with an assertion.
    static const bool registered = (RegisterMacroCommands(kCommands), true);
    (void)registered;
    LoggedCalls().clear();
    InitMacroArguments();
    ASSERT_TRUE(platform::GetCurrentDirectory(m_previousDirectory));
    ASSERT_TRUE(platform::ChangeDirectory(folder.Path().c_str()));
    SetRecorderIndicatorTarget(&surroundings);
    SetPromptTextTarget(&surroundings);
    testsupport::SetActiveDesign(&surroundings);
}

void MacroTest::TearDown()
{
    // StopRecording asserts when idle, so it is called only for a recording that a test left open.
    if (GetMacroRecorderState() == kMacroRecording || GetMacroRecorderState() == kMacroPaused)
        StopRecording();
    SetRecorderIndicatorTarget(nullptr);
    SetPromptTextTarget(nullptr);
    testsupport::SetActiveDesign(nullptr);
    platform::ChangeDirectory(m_previousDirectory.c_str());
}

std::string MacroTest::WriteFile(const std::string& name, const std::string& bytes) const
{
    EXPECT_TRUE(WriteFileBytes(folder.File(name), bytes));
    return name;
}

std::string MacroTest::ReadFile(const std::string& name) const
{
    return ReadFileBytes(folder.File(name));
}

}  // namespace testsupport
