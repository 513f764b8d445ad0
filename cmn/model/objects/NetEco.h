#pragma once

#include <functional>

class AttrMgr;
class Attr;
class DesignContext;

namespace model {
class ChangeRecorder;
}  // namespace model

// Recording changes to nets and net classes with their design's change recorder.
namespace model {

// What the attribute sheet answers when the user accepted it.
constexpr int kAttrSheetAccepted = 1;

// A net or class name as the ECO manager and the reports take it: at most 30
// characters.
struct EcoName {
    char text[31] = {};
};

// The object's name (empty for a null object) cut to an EcoName.
template <typename T>
EcoName EcoNameOf(T* obj)
{
    EcoName name;
    if (obj)
        obj->GetName(name.text, sizeof name.text, 0);
    return name;
}

// Calls `record` with the design's ECO manager and the undo argument of the change:
// whether the design's net manager's undo step is open. A missing design, ECO manager or
// net manager is reported and leaves the change unrecorded, which answers true: the
// change itself stands.
bool RecordNetEco(DesignContext* design, const std::function<bool(model::ChangeRecorder& eco, bool undo)>& record);
// The same for a change the user made in the active design's windows.
bool RecordNetEco(const std::function<bool(model::ChangeRecorder& eco, bool undo)>& record);

// The ECO operations that record one attribute edit of an owner: an attribute added,
// one deleted (by its name) and one whose value changed.
struct AttrEcoCalls {
    std::function<bool(model::ChangeRecorder&, Attr*, bool undo)> added;
    std::function<bool(model::ChangeRecorder&, const char* name, bool undo)> deleted;
    std::function<bool(model::ChangeRecorder&, Attr*, bool undo)> modified;
};

// Records with the design the difference between an attribute list before and after the
// user edited it: the added attributes, then the deleted ones, then the changed ones,
// stopping at the first false.
bool RecordAttrEdits(DesignContext* design, const AttrMgr& before, const AttrMgr& after, const AttrEcoCalls& calls);

// Has the design's rules manager rebuild its data after attributes changed.
void RefreshDesignRules(DesignContext* design);

// Marks the design modified; reported when there is none.
void MarkDesignModified(DesignContext* design);

}  // namespace model
