// Plays the input as a macro file, from the scratch folder so the files it calls or
// logs to stay there, with two commands that take any arguments.
#include "cmn/framework/FrameworkHooks.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/DesignContext.h"
#include "fuzz/FuzzSupport.h"
#include "testsupport/ActiveContextWriter.h"

#include <unistd.h>

namespace {

// An open design whose tool is idle; the commands below touch nothing of it.
class OpenDesign : public DesignContext, public ActiveDesignState {
public:
    void SetModified() override {}
    void ClearUndoHistory() override {}
    void SetWorkspaceSize(int, int) override {}
    bool BeginDraw() override { return false; }
    void EndDraw() override {}
    bool HasActiveDesign() const override { return true; }
    bool IsToolBusy() const override { return false; }
};

bool TakeArguments(const char* keyword, int count, const char* const* names, const char* const* values)
{
    if (MacroBeginCommand(keyword)) {
        for (int i = 0; i < count; ++i)
            MacroWriteArgument(names[i], values[i]);
        MacroEndCommand();
    }
    return true;
}

const MacroCommand kCommands[] = {
    {7102, TakeArguments},  // ZoomAll
    {7101, TakeArguments},  // CenterAt
    {0, nullptr},
};

bool Prepare()
{
    static OpenDesign design;
    testsupport::SetActiveDesign(&design);
    RegisterMacroCommands(kCommands);
    InitMacroArguments();
    return chdir(fuzz::ScratchFolder().c_str()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static const bool prepared = Prepare();
    if (!prepared)
        return 0;
    fuzz::ScratchFile("input.mac", data, size);
    PlayMacro("input.mac");
    return 0;
}
