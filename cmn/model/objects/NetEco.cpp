/*
 * Passes edits of nets and their attributes to a design's change recorder. RecordNetEco finds the
 * recorder and the undo state and hands both to a callback. RecordAttrEdits compares two attribute
 * lists and sends each difference through RecordNetEco with the matching AttrEcoCalls function.
 * The last two functions take the follow-up steps on the design itself, which are recalculating
 * its rules and marking it modified.
 */
#include "cmn/model/objects/NetEco.h"

#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"

namespace model {

namespace {

// The list's items, which it does not own, leaving it empty.
std::vector<Attr*> TakeAttrs(VaskoSList& list)
{
    std::vector<Attr*> attrs;
    void* item = nullptr;
    for (bool more = list.MoveFirst(&item); more; more = list.MoveNext(&item))
        attrs.push_back(static_cast<Attr*>(item));
    list.Truncate(nullptr);
    return attrs;
}

}  // namespace

bool RecordNetEco(const std::function<bool(model::ChangeRecorder& eco, bool undo)>& record)
{
    return RecordNetEco(DesignContext::GetActive(), record);
}

bool RecordNetEco(DesignContext* design, const std::function<bool(model::ChangeRecorder& eco, bool undo)>& record)
{
    if (!GEN_CHECK(design != nullptr))
        return true;
    model::ChangeRecorder* eco = design->GetChangeRecorder();
    NetMgr* nets = design->GetNetMgr();
    if (!GEN_CHECK(eco != nullptr) || !GEN_CHECK(nets != nullptr))
        return true;
    return record(*eco, nets->IsRecordingUndo());
}

bool RecordAttrEdits(DesignContext* design, const AttrMgr& before, const AttrMgr& after, const AttrEcoCalls& calls)
{
    VaskoSList addedList;
    VaskoSList deletedList;
    VaskoSList changedList;
    AttrMgr::CompareLists(&before, &after, &addedList, &deletedList, &changedList);
    const std::vector<Attr*> added = TakeAttrs(addedList);
    const std::vector<Attr*> deleted = TakeAttrs(deletedList);
    const std::vector<Attr*> changed = TakeAttrs(changedList);

    bool result = true;
    for (Attr* attr : added) {
        // Here result still holds the answer to the previous record, so a false ends the work
        // before another call is made. A false for the last added attribute is caught at the head
        // of a later loop or by the final return.
        if (!result)
            return false;
        result = RecordNetEco(design, [&](model::ChangeRecorder& eco, bool undo) {
            return calls.added(eco, attr, undo);
        });
    }
    for (Attr* attr : deleted) {
        if (!result)
            return false;
        // The name lives in this local until the callback has returned, so the pointer handed to
        // calls.deleted stays valid for the whole call.
        AString name;
        attr->GetNameString(&name);
        result = RecordNetEco(design, [&](model::ChangeRecorder& eco, bool undo) {
            return calls.deleted(eco, name.GetString(), undo);
        });
    }
    for (Attr* attr : changed) {
        if (!result)
            return false;
        result = RecordNetEco(design, [&](model::ChangeRecorder& eco, bool undo) {
            return calls.modified(eco, attr, undo);
        });
    }
    return result;
}

void RefreshDesignRules(DesignContext* design)
{
    if (!GEN_CHECK(design != nullptr))
        return;
    // A design without rules is passed over quietly, while a missing design is reported.
    if (model::RuleRecalculation* rules = design->GetRuleRecalculation())
        rules->Recalculate();
}

void MarkDesignModified(DesignContext* design)
{
    if (GEN_CHECK(design != nullptr))
        design->SetModified();
}

}  // namespace model
