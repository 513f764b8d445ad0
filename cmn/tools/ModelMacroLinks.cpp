/*
 * Forwards each macro call unchanged to the framework's free functions, passes their success
 * answers back to the caller, and keeps no state of its own.
 */
#include "cmn/tools/ModelMacroLinks.h"

#include "cmn/framework/Macro.h"

namespace tools {

bool FrameworkMacroLinks::BeginCommand(const char* keyword)
{
    return MacroBeginCommand(keyword);
}

bool FrameworkMacroLinks::WriteArgument(const char* name, const char* value)
{
    return MacroWriteArgument(name, value);
}

bool FrameworkMacroLinks::EndCommand()
{
    return MacroEndCommand();
}

void FrameworkMacroLinks::ReportError(const char* command)
{
    MacroReportError(command);
}

}  // namespace tools
