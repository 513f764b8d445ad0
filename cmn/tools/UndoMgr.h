#pragma once

#include "cmn/model/objects/UndoRecorder.h"
#include "cmn/tools/UndoEvent.h"
#include "cmn/model/objects/WorkProgress.h"

#include <cstdint>
#include <memory>
#include <vector>

class DrawObj;
class EcoEvent;
class Line;
class Net;

// One step of the history: the events of one edit in the order they were recorded,
// and the net manager's undo-step counter at the moment the step was begun.
class UndoStep {
public:
    explicit UndoStep(std::int32_t stepId) : id(stepId) {}

    // Last event to first, drawing on the port; each event is a step of the progress, when
    // one is given, whose stop it does not take.
    void Undo(model::DrawPort* port, model::WorkProgress* progress = nullptr);
    // First event to last, drawing on the port; each event a step of the progress.
    void Redo(model::DrawPort* port, model::WorkProgress* progress = nullptr);
    // First to last: each event forgets, then goes; the step is left empty.
    void Forget();
    // Last to first: each event purges, then goes; the step is left empty.
    void Purge();
    // First to last.
    void SetStepTag(int stepId);

    std::vector<std::unique_ptr<UndoEvent>> events;
    std::int32_t id;
};

// The undo and redo history of one design. The design's net manager holds it and
// fronts it: design code opens a step, makes its change (whose design operations
// record events through the net manager while the step is open) and closes the step,
// committing it or taking it back. Undo takes back the newest step in effect, Redo
// performs the step after it again; a new step drops the redo steps, and a full
// history forgets its oldest step.
//
// The manager and its events act on the active design (DesignContext::GetActive), so
// undo and redo are only asked for the active design. A replay draws on the port its
// caller gives (the command that runs it takes the active view's port; a tool that
// takes back its own step, its own port; with none nothing is drawn): it switches ECO
// recording off, brackets its drawing on that port, has the dimension manager re-attach
// dimensions afterwards and delivers the design-change events of the replay.
class UndoMgr : public model::UndoRecorder {
public:
    // The events; their design operations act on the active design.
    class AddObject;
    class DeleteObject;
    class AddNode;
    class DeleteNode;
    class AddNet;
    class DeleteNet;
    class AddEco;
    class DeleteEco;
    class AddComp;
    class DeleteComp;
    class AddObjectConnectedToObj;
    class ReplaceConnectedNetObjects;
    class ModifyPadViaLocation;
    class MoveLineOneEndPoint;
    class MoveLineOtherEndPoint;
    // Variants: the event lives with the variants, above the tools.
    class ChangeVariantComponentList;

    static constexpr int kDefaultDepth = 10;
    // The settings key (a string id) of the depth.
    static constexpr unsigned kDepthKey = 25052;

    UndoMgr();
    // Commits an open step, then empties the history, so that the events release what
    // they hold while the design's managers still exist.
    ~UndoMgr() override;
    UndoMgr(const UndoMgr&) = delete;
    UndoMgr& operator=(const UndoMgr&) = delete;

    // A stored depth above 0 becomes the depth; otherwise the depth stays.
    void LoadDepthSetting() override;
    void SaveDepthSetting() override;

    // Opens a step stamped with the active design's undo-step counter, after dropping
    // the redo steps and, with a full history, the oldest steps. Answers true.
    bool BeginStep() override;
    // Closes the open step: an empty step is dropped; with rollBack the step is taken
    // back on the port and dropped, and the design-change events it posted are
    // discarded. The events posted since are then delivered. Nothing happens without an
    // open step. Answers true.
    bool EndStep(bool rollBack, model::DrawPort* port = nullptr) override;

    bool CanUndo() const { return current >= 0; }
    bool CanRedo() const { return !steps.empty() && current != static_cast<int>(steps.size()) - 1; }
    // Beep and do nothing while a step is open or when there is nothing to do. A progress,
    // when one is given, begins on the step's events and steps once an event: a step is
    // replayed whole, so a stop asked for meanwhile is not taken.
    void Undo(model::DrawPort* port, model::WorkProgress* progress = nullptr);
    void Redo(model::DrawPort* port, model::WorkProgress* progress = nullptr);
    // Deletes the redo steps, newest first, purging their events.
    void TruncateRedo();
    // Forgets every step up to and including the current one; redo steps stay.
    void ForgetUndoSteps();
    // Empties the whole history: redo steps are purged, then undo steps forgotten.
    void Clear() override;

    // Index of the step with that id, searched from the current step down; -1 when none.
    int FindStep(int id) const;
    // Takes back every step from the current one down to the step with that id; false,
    // without a beep, while a step is open, with nothing to undo or an unknown id.
    bool UndoTo(int id, model::DrawPort* port);
    // Joins the steps after the step with that id into it and stamps their objects.
    void MergeStepsSince(int id);
    // Objects added from that step on and not deleted since.
    void CollectAddedSince(int id, std::vector<DrawObj*>* out) const;
    // Objects deleted from that step on that existed before it.
    void CollectDeletedSince(int id, std::vector<DrawObj*>* out) const;
    void CollectAddedInCurrentStep(std::vector<DrawObj*>* out) const;

    // Recording: each appends one event to the open step. Kind 0 records an addition,
    // 1 a deletion; another kind records nothing and answers false.
    bool RecordObject(int kind, DrawObj* obj) override;
    bool RecordNode(int kind, DrawObj* node, int netId) override;
    bool RecordNet(int kind, Net* net) override;
    bool RecordEco(int kind, EcoEvent* event) override;
    bool RecordComp(int kind, DrawObj* component) override;
    bool RecordObjectConnectedToObj(DrawObj* obj, DrawObj* connectedTo) override;
    // The lists are copied; the first two hold objects, the other two plain values.
    bool RecordReplaceConnectedNetObjects(const std::vector<DrawObj*>& first, const std::vector<DrawObj*>& second,
                                          const std::vector<std::int32_t>& third,
                                          const std::vector<std::int32_t>& fourth, std::int32_t value) override;
    bool RecordPadViaLocation(DrawObj* obj) override;
    bool RecordLineOneEndPoint(Line* line) override;
    bool RecordLineOtherEndPoint(Line* line) override;
    // Variants: appends an event made by a library above the tools (the variant
    // change) to the open step.
    bool RecordEvent(std::unique_ptr<UndoEvent> event);

    // Read by the net manager's recording operations, the rules pages and the
    // connectivity graph.
    bool IsStepOpen() const override { return stepOpen; }
    bool IsReplaying() const override { return replaying; }
    int GetDepth() const { return depth; }
    int GetCurrent() const { return current; }
    int GetStepCount() const { return static_cast<int>(steps.size()); }
    const UndoStep* GetStep(int index) const;

private:
    // Checks the open step and current, then appends the event.
    bool Append(std::unique_ptr<UndoEvent> event);
    // Appends the addition (kind 0) or the deletion (kind 1) event made from args.
    template <typename Added, typename Deleted, typename... Args>
    bool RecordAddOrDelete(int kind, Args... args);
    // The replay's drawing is bracketed by its caller, on the port it replays on.
    bool BeginReplay();
    void EndReplay(bool previousRecording);
    void DropOldestStep();

    std::vector<UndoStep> steps;
    std::int32_t current = -1;
    std::int32_t depth = kDefaultDepth;
    bool stepOpen = false;
    bool replaying = false;
};
