#pragma once

#include "gen/GenPoint.h"

#include <vector>

class DrawObj;
class Line;
class SelectTool;
class VaskoArc;

// What the interactive editing of lines and arcs needs of the tools, the dialogs, the
// macro recorder and the application above the model. The layers that own them fill
// the slots; every slot may be null, and the model reports a null slot where an
// operation needs it.
namespace model {

// The design's select tool as property editing and context menus see it.
class SelectToolLinks {
public:
    virtual ~SelectToolLinks() = default;
    // The selection of the tool in its order; null names the design's select tool.
    virtual std::vector<DrawObj*> GetSelection(SelectTool* tool) = 0;
    virtual bool IsSelected(const DrawObj* obj) = 0;
    // The point where the current pick started.
    virtual GenPoint GetAnchorPoint() = 0;
    // Every selected object has a layer (an id of 1 or more).
    virtual bool AllSelectedHaveLayer() = 0;
    // Erases, applies the pattern to (ApplyProperties) and redraws every selected
    // object; false when the tool refuses.
    virtual bool ApplyToSelection(const DrawObj* pattern) = 0;
};

// The modal property dialogs. Each edits the pattern in place and answers 1 when
// confirmed, 2 when cancelled.
class PropertyDialogs {
public:
    virtual ~PropertyDialogs() = default;
    // The line dialog; selectionMode tells a selection's pattern from the default line,
    // totalLength is the summed length of the selected lines.
    virtual int RunLineDialog(Line* pattern, bool selectionMode, double totalLength) = 0;
    // The arc dialog; indeterminate values show empty, and an entered value clears its
    // indeterminate bit.
    virtual int RunArcDialog(VaskoArc* pattern, bool fromSelection) = 0;
};

// The macro recorder and player as commands of the model use them.
class MacroLinks {
public:
    virtual ~MacroLinks() = default;
    // True while a macro is recorded: the caller then writes its arguments and ends
    // the command.
    virtual bool BeginCommand(const char* keyword) = 0;
    virtual bool WriteArgument(const char* name, const char* value) = 0;
    virtual bool EndCommand() = 0;
    // The macro error message for a command that could not be played.
    virtual void ReportError(const char* command) = 0;
};

// The application object.
class ApplicationLinks {
public:
    virtual ~ApplicationLinks() = default;
    // The application's kind code (the placement manager's is 400).
    virtual int GetAppKind() = 0;
};

struct EditingLinks {
    SelectToolLinks* selectTool = nullptr;
    PropertyDialogs* dialogs = nullptr;
    MacroLinks* macros = nullptr;
    ApplicationLinks* application = nullptr;
};

// The one set of editing links, kept by the application.
EditingLinks& Editing();

}  // namespace model
