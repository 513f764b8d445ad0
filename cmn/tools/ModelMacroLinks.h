#pragma once

#include "cmn/model/objects/EditingLinks.h"

namespace tools {

// The model's macro commands (the line-properties and arc-width commands) record
// through the framework's macro recorder and report through its macro error. The
// application installs one in model::Editing().macros; the commands' players,
// Line::PlayPropertiesMacro and VaskoArc::HandleWidthMacro, go into its command table.
class FrameworkMacroLinks : public model::MacroLinks {
public:
    bool BeginCommand(const char* keyword) override;
    bool WriteArgument(const char* name, const char* value) override;
    bool EndCommand() override;
    void ReportError(const char* command) override;
};

}  // namespace tools
