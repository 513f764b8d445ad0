/*
 * Keeps an undo history as a vector of steps with one index, current, on the newest step in
 * effect: steps up to it can be undone, those after it redone. BeginStep appends a step, the
 * Record calls add events to it through Append, and EndStep closes it or rolls it back. Undo, Redo
 * and UndoTo run the events between BeginReplay and EndReplay and then flush the design events.
 * Events are released by two routes that differ in ownership: those of a step in effect are
 * forgotten, those of an undone step are purged.
 */
#include "cmn/tools/UndoMgr.h"

#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/tools/UndoDesign.h"
#include "cmn/tools/UndoEvents.h"
#include "gen/GenAssert.h"

#include <cstdint>
#include <utility>

void UndoStep::Undo(model::DrawPort* port, model::WorkProgress* progress)
{
    if (progress)
        progress->Begin(static_cast<int>(events.size()));
    // Later events can build on earlier ones, so they are reversed from the back. An event's
    // result is not looked at, and the rest of the step is replayed even after a failure.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (GEN_CHECK(*it))
            (*it)->Undo(port);
        // Counted even when the event check fails, so that the steps add up to the total given to
        // Begin.
        if (progress)
            progress->Step();
    }
}

void UndoStep::Redo(model::DrawPort* port, model::WorkProgress* progress)
{
    if (progress)
        progress->Begin(static_cast<int>(events.size()));
    for (auto& event : events) {
        if (GEN_CHECK(event))
            event->Redo(port);
        if (progress)
            progress->Step();
    }
}

void UndoStep::Forget()
{
    for (auto& event : events) {
        if (!GEN_CHECK(event))
            continue;
        // Forget has to come before the reset: the change is in effect, so what the event points
        // to stays with the design.
        event->Forget();
        event.reset();
    }
    events.clear();
}

void UndoStep::Purge()
{
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (!GEN_CHECK(*it))
            continue;
        (*it)->Purge();
        it->reset();
    }
    events.clear();
}

void UndoStep::SetStepTag(int stepId)
{
    for (auto& event : events)
        if (GEN_CHECK(event))
            event->SetStepTag(stepId);
}

UndoMgr::UndoMgr() = default;

UndoMgr::~UndoMgr()
{
    // Clear expects no open step, so one left open is committed first and its changes stay in the
    // design.
    EndStep(false);
    Clear();
}

void UndoMgr::LoadDepthSetting()
{
    IniFile* ini = GetIniFile();
    int stored = 0;
    // A failed read, zero or a negative value leaves the depth as it was, so BeginStep always has
    // room for at least one step.
    if (ini && ini->GetInt(kDepthKey, &stored) && stored > 0)
        depth = stored;
}

void UndoMgr::SaveDepthSetting()
{
    GEN_CHECK(depth > 0);
    if (IniFile* ini = GetIniFile())
        ini->WriteInt(kDepthKey, depth);
}

bool UndoMgr::BeginStep()
{
    GEN_CHECK(!stepOpen);
    // The redo steps go first, so that the count below covers undo steps only and the new step
    // becomes the last one.
    TruncateRedo();
    const int count = GetStepCount();
    // Makes room for one more step. With depth 10 and 10 steps, drop starts at 1 and one step
    // goes; with 9 steps it starts at 0 and none does. With depth 4 and 10 steps, 7 go, leaving 3
    // and the new one.
    for (int drop = count - depth + 1; drop > 0; --drop)
        DropOldestStep();
    ++current;
    steps.emplace_back(undo::ActiveStepCounter());
    GEN_CHECK(GetStepCount() == current + 1);
    stepOpen = true;
    return true;
}

bool UndoMgr::EndStep(bool rollBack, model::DrawPort* port)
{
    if (!stepOpen)
        return true;
    // Cleared before the rollback below, because Undo only beeps and returns while a step is open.
    stepOpen = false;
    if (!GEN_CHECK(current > -1 && current < GetStepCount())) {
        undo::FlushDesignEvents();
        return true;
    }
    if (steps[current].events.empty()) {
        steps.pop_back();
        --current;
    } else if (rollBack) {
        // Undo flushes the design events itself, so those the step posted must be discarded before
        // it runs. The undone step is then the only redo step, and TruncateRedo purges it.
        undo::DiscardDesignEvents();
        Undo(port);
        TruncateRedo();
    }
    undo::FlushDesignEvents();
    return true;
}

void UndoMgr::Undo(model::DrawPort* port, model::WorkProgress* progress)
{
    if (stepOpen || !CanUndo()) {
        SoundBeep();
        return;
    }
    // Declared before the replay starts, so the bracket is still open while EndReplay re-attaches
    // the dimensions.
    model::DrawingBracket drawing(port);
    const bool previous = BeginReplay();
    if (GEN_CHECK(current >= 0 && current < GetStepCount())) {
        steps[current].Undo(port, progress);
        --current;
    }
    EndReplay(previous);
    undo::FlushDesignEvents();
}

void UndoMgr::Redo(model::DrawPort* port, model::WorkProgress* progress)
{
    if (stepOpen || !CanRedo()) {
        SoundBeep();
        return;
    }
    model::DrawingBracket drawing(port);
    const bool previous = BeginReplay();
    // The step to repeat lies one past current, so the index moves before the replay, whereas Undo
    // moves it afterwards.
    ++current;
    if (GEN_CHECK(current >= 0 && current < GetStepCount()))
        steps[current].Redo(port, progress);
    EndReplay(previous);
    undo::FlushDesignEvents();
}

void UndoMgr::TruncateRedo()
{
    if (!CanRedo())
        return;
    GEN_CHECK(current >= -1);
    while (GetStepCount() > current + 1) {
        steps.back().Purge();
        steps.pop_back();
    }
}

void UndoMgr::ForgetUndoSteps()
{
    if (!CanUndo())
        return;
    GEN_CHECK(current < GetStepCount());
    // The number of rounds is fixed at the start because DropOldestStep lowers current each time.
    // With current 2 and 5 steps, three go, and the two redo steps remain at indexes 0 and 1.
    for (int n = current + 1; n > 0; --n)
        DropOldestStep();
    current = -1;
}

void UndoMgr::Clear()
{
    GEN_CHECK(!stepOpen);
    TruncateRedo();
    ForgetUndoSteps();
    GEN_CHECK(current == -1 && steps.empty());
}

int UndoMgr::FindStep(int id) const
{
    // Starting at current keeps redo steps out of the search, and among steps with an equal id the
    // newest wins.
    for (int index = current; index >= 0; --index)
        if (index < GetStepCount() && steps[index].id == id)
            return index;
    return -1;
}

bool UndoMgr::UndoTo(int id, model::DrawPort* port)
{
    if (stepOpen || !CanUndo())
        return false;
    const int found = FindStep(id);
    bool done = false;
    if (found >= 0) {
        model::DrawingBracket drawing(port);
        const bool previous = BeginReplay();
        // All the steps share one replay, so dimensions are reset and re-attached once. The step
        // found is undone too: with current 5 and found 3, steps 5, 4 and 3 are undone and current
        // ends at 2.
        while (current >= found) {
            steps[current].Undo(port);
            --current;
        }
        EndReplay(previous);
        done = true;
    }
    undo::FlushDesignEvents();
    return done;
}

void UndoMgr::MergeStepsSince(int id)
{
    const int found = FindStep(id);
    if (found < 0)
        return;
    // The erase below removes everything after the target, so redo steps have to be purged
    // beforehand.
    TruncateRedo();
    UndoStep& target = steps[found];
    for (int j = found + 1; j <= current; ++j) {
        if (!GEN_CHECK(j < GetStepCount()))
            break;
        for (auto& event : steps[j].events)
            target.events.push_back(std::move(event));
        // Moving leaves null pointers behind, so the list is cleared; the events now live in the
        // target in their recorded order.
        steps[j].events.clear();
    }
    target.SetStepTag(id);
    steps.erase(steps.begin() + found + 1, steps.end());
    current = found;
}

namespace {

// Calls `visit` with each event of the steps from the one with that id up to the current
// one, in order; nothing for an unknown id.
template <class Visit>
void ForEachEventSince(const UndoMgr& history, int id, Visit visit)
{
    const int found = history.FindStep(id);
    if (found < 0)
        return;
    for (int index = found; index <= history.GetCurrent(); ++index)
        for (const auto& event : history.GetStep(index)->events) {
            if (GEN_CHECK(event))
                visit(*event);
        }
}

}  // namespace

void UndoMgr::CollectAddedSince(int id, std::vector<DrawObj*>* out) const
{
    if (!out)
        return;
    ForEachEventSince(*this, id, [&](UndoEvent& event) {
        DrawObj* added = event.GetAddedObject();
        // The list is appended to, not cleared, and an object with two addition events in these
        // steps appears twice.
        if (added && added->netLeaveStamp == 0)
            out->push_back(added);
    });
}

void UndoMgr::CollectDeletedSince(int id, std::vector<DrawObj*>* out) const
{
    if (!out)
        return;
    ForEachEventSince(*this, id, [&](UndoEvent& event) {
        DrawObj* deleted = event.GetDeletedObject();
        // Compared as unsigned, so a negative join stamp counts as very large. With id 7, a stamp
        // of 5 is taken, while 7 or -1 is not.
        if (deleted && static_cast<std::uint32_t>(deleted->netJoinStamp) < static_cast<std::uint32_t>(id))
            out->push_back(deleted);
    });
}

void UndoMgr::CollectAddedInCurrentStep(std::vector<DrawObj*>* out) const
{
    if (current < 0 || current >= GetStepCount())
        return;
    CollectAddedSince(steps[current].id, out);
}

const UndoStep* UndoMgr::GetStep(int index) const
{
    if (index < 0 || index >= GetStepCount())
        return nullptr;
    // This points into the vector, so opening or dropping a step can invalidate it.
    return &steps[index];
}

bool UndoMgr::RecordEvent(std::unique_ptr<UndoEvent> event)
{
    return GEN_CHECK(event != nullptr) && Append(std::move(event));
}

// Takes ownership in either case: a refused event is destroyed here without a call to Forget or
// Purge.
bool UndoMgr::Append(std::unique_ptr<UndoEvent> event)
{
    // Without an open step the event would land in a finished step.
    if (!GEN_CHECK(stepOpen) || !GEN_CHECK(current >= 0 && current < GetStepCount()))
        return false;
    steps[current].events.push_back(std::move(event));
    return true;
}

// The result is the ECO recording state from before the replay and must be handed to EndReplay,
// which puts it back.
bool UndoMgr::BeginReplay()
{
    undo::ResetDimensions();
    replaying = true;
    return undo::SuspendEcoRecording();
}

void UndoMgr::EndReplay(bool previousRecording)
{
    undo::FinishNetReplay();
    undo::RestoreEcoRecording(previousRecording);
    replaying = false;
    undo::ReattachDimensions();
}

void UndoMgr::DropOldestStep()
{
    if (!GEN_CHECK(!steps.empty()))
        return;
    // Erasing the front step shifts the others down by one, and current follows so that it keeps
    // naming the same step.
    steps.front().Forget();
    steps.erase(steps.begin());
    --current;
}

// Both event types must be constructible from the same arguments, since both branches are compiled
// whatever the kind.
template <typename Added, typename Deleted, typename... Args>
bool UndoMgr::RecordAddOrDelete(int kind, Args... args)
{
    if (!GEN_CHECK(kind == 0 || kind == 1))
        return false;
    if (kind == 0)
        return Append(std::make_unique<Added>(args...));
    return Append(std::make_unique<Deleted>(args...));
}

bool UndoMgr::RecordObject(int kind, DrawObj* obj)
{
    GEN_CHECK(obj);
    return RecordAddOrDelete<AddObject, DeleteObject>(kind, obj);
}

// The node events hold the net id in 16 bits, so it has to lie between 1 and 32767.
bool UndoMgr::RecordNode(int kind, DrawObj* node, int netId)
{
    GEN_CHECK(node);
    GEN_CHECK(netId >= 1);
    return RecordAddOrDelete<AddNode, DeleteNode>(kind, node, static_cast<std::int16_t>(netId));
}

bool UndoMgr::RecordNet(int kind, Net* net)
{
    GEN_CHECK(net);
    return RecordAddOrDelete<AddNet, DeleteNet>(kind, net);
}

bool UndoMgr::RecordEco(int kind, EcoEvent* event)
{
    GEN_CHECK(event);
    return RecordAddOrDelete<AddEco, DeleteEco>(kind, event);
}

bool UndoMgr::RecordComp(int kind, DrawObj* component)
{
    GEN_CHECK(component);
    return RecordAddOrDelete<AddComp, DeleteComp>(kind, component);
}

bool UndoMgr::RecordObjectConnectedToObj(DrawObj* obj, DrawObj* connectedTo)
{
    return Append(std::make_unique<AddObjectConnectedToObj>(obj, connectedTo));
}

bool UndoMgr::RecordReplaceConnectedNetObjects(const std::vector<DrawObj*>& first,
                                               const std::vector<DrawObj*>& second,
                                               const std::vector<std::int32_t>& third,
                                               const std::vector<std::int32_t>& fourth, std::int32_t value)
{
    return Append(std::make_unique<ReplaceConnectedNetObjects>(first, second, third, fourth, value));
}

// The event takes the location from the object when it is built, so this has to be called before
// the move.
bool UndoMgr::RecordPadViaLocation(DrawObj* obj)
{
    GEN_CHECK(obj);
    return Append(std::make_unique<ModifyPadViaLocation>(obj));
}

bool UndoMgr::RecordLineOneEndPoint(Line* line)
{
    GEN_CHECK(line);
    return Append(std::make_unique<MoveLineOneEndPoint>(line));
}

bool UndoMgr::RecordLineOtherEndPoint(Line* line)
{
    GEN_CHECK(line);
    return Append(std::make_unique<MoveLineOtherEndPoint>(line));
}
