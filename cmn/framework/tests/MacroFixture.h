#pragma once

#include "cmn/framework/FrameworkHooks.h"
#include "cmn/framework/Macro.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// One call of a test command as its handler saw it.
struct MacroCall {
    std::string keyword;
    // "name=value", or the bare value of a positional argument.
    std::vector<std::string> arguments;
    bool operator==(const MacroCall&) const = default;
};

// Doubles of the status line, the prompt bar and the active design (made active with
// testsupport::SetActiveDesign).
class MacroSurroundings : public FakeDesign,
                          public RecorderIndicator,
                          public PromptTextTarget,
                          public ActiveDesignState {
public:
    void SetRecorderIndicator(int state) override { indicatorStates.push_back(state); }
    void SetPromptText(const char* text, int busy) override { prompts.emplace_back(text, busy); }
    bool HasActiveDesign() const override { return designActive; }
    bool IsToolBusy() const override { return toolBusy; }

    std::vector<int> indicatorStates;
    std::vector<std::pair<std::string, int>> prompts;
    bool designActive = true;
    bool toolBusy = false;
};

// Every macro test runs in a fresh folder that is also the current directory, with
// the test command table registered (once for the program: the table is kept):
// ZoomAll and CenterAt log their calls and record themselves like real commands;
// ReportSettings is the report writer's.
class MacroTest : public ::testing::Test {
public:
    // The calls the test commands logged.
    static std::vector<MacroCall>& LoggedCalls();

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the test folder and answers its name there.
    std::string WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;

    TempDir folder;
    MacroSurroundings surroundings;

private:
    std::string m_previousDirectory;
};

}  // namespace testsupport
