/*
 * Registers associative dimensions by slot number and keeps their links to drawing objects in step
 * through moves, undo replays and reading. As a rule a link change is made on a clone, which
 * ReplaceInDesign then puts in place of the original in both the design and the register. Around a
 * move, CollectAttachedDimensions works out from the noted objects which dimensions come along and
 * which are detached, and UpdateAttachedDimensions cuts the links to what stays behind and resets
 * the lists. AccumulateTransform gathers the rotation, offset and flip that MoveDimensions applies
 * and then zeroes. In a replay, NoteMovedObject queues objects and ReattachDimensions rebuilds the
 * dimensions' side from the links those objects carry.
 */
#include "cmn/docs/DimensionMgr.h"

#include "cmn/core/MessageBox.h"
#include "cmn/docs/Dimension.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/LocatorWalk.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"

#include <algorithm>

namespace {

// Parent window for the message boxes; null when there is no main frame.
platform::WindowHandle Owner()
{
    AMainFrame* frame = AMainFrame::Get();
    return frame ? frame->GetFrameHandle() : nullptr;
}

bool IsDimensionKind(const DrawObj* obj)
{
    return obj && (obj->kind == VaskoObj::kDimension || obj->kind == VaskoObj::kDimensionOther);
}

template <typename T>
bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Keeps the pending lists free of duplicates and in the order of first arrival, at the price of a
// linear search per call.
template <typename T>
void AddOnce(std::vector<T>& list, const T& value)
{
    if (!Contains(list, value))
        list.push_back(value);
}

// One attachment as the object stores it: id is the dimension's index in the register, anchor the
// position in that dimension's list of attached objects.
struct Link {
    int id;
    int anchor;
};

// Returns a snapshot, so a loop over it does not depend on the object's own link list staying
// unchanged. The object must not be null.
std::vector<Link> LinksOf(const DrawObj* obj)
{
    std::vector<Link> links;
    for (unsigned i = 0; i < obj->GetDimensionLinkCount(); ++i) {
        Link link{};
        obj->GetDimensionLinkId(i, &link.id);
        obj->GetDimensionLinkAnchor(i, &link.anchor);
        links.push_back(link);
    }
    return links;
}

// A box that only touches the border is still inside: with a workspace x2 of 1000, a box x2 of
// 1000 stays and 1001 leaves. Without an active design or a workspace extent nothing counts as
// leaving.
bool LeavesWorkspace(const GenRect& box)
{
    DesignContext* design = DesignContext::GetActive();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    return workspace &&
           (box.x1 < workspace->x1 || box.y1 < workspace->y1 || box.x2 > workspace->x2 || box.y2 > workspace->y2);
}

// Switches the design's change events off for its life and back to what they were.
class QuietChanges {
public:
    // The recorder is kept from here to the destructor, so the same one is restored even if the
    // active design changes meanwhile. Nesting works: an inner instance saves false and puts false
    // back, and the outer one restores the original state.
    QuietChanges()
    {
        DesignContext* design = DesignContext::GetActive();
        m_recorder = design ? design->GetChangeRecorder() : nullptr;
        if (m_recorder) {
            m_previous = m_recorder->AreChangeEventsEnabled();
            m_recorder->EnableChangeEvents(false);
        }
    }
    ~QuietChanges()
    {
        if (m_recorder)
            m_recorder->EnableChangeEvents(m_previous);
    }
    // A copy would restore the saved state a second time, at the end of its own life.
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;

private:
    model::ChangeRecorder* m_recorder = nullptr;
    bool m_previous = false;
};

}  // namespace

DimensionMgr::DimensionMgr()
{
    dimensionSlots.reserve(4);
}

DimensionMgr::~DimensionMgr()
{
    Clear();
}

bool DimensionMgr::IsAttachable(const DrawObj* obj)
{
    if (!obj)
        return false;
    switch (obj->kind) {
    case VaskoObj::kQenPad:
    case VaskoObj::kDimensionAnchor:
    case VaskoObj::kLine:
    case VaskoObj::kVaskoArc:
    case VaskoObj::kCompInstance:
        return true;
    default:
        // A centre mark is itself a dimension, yet other dimensions can attach to it. The
        // remaining dimension types end here as not attachable.
        return IsCentreMark(obj);
    }
}

bool DimensionMgr::IsCentreMark(const DrawObj* obj)
{
    const auto* dim = dynamic_cast<const Dimension*>(obj);
    return dim && IsDimensionKind(obj) && dim->dimensionType == Dimension::kCentreMark;
}

// Null stands both for an index out of range and for a hole, so callers cannot tell the two apart.
Dimension* DimensionMgr::GetSlot(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= dimensionSlots.size())
        return nullptr;
    return dimensionSlots[static_cast<std::size_t>(i)];
}

Dimension* DimensionMgr::AssociativeAt(int id) const
{
    Dimension* dim = GetSlot(id);
    return dim && dim->kind == VaskoObj::kDimensionOther ? dim : nullptr;
}

// Empties the slot without shortening the list or touching the dimension's managerIndex. An index
// outside the list, such as the -1 of an unregistered dimension, is ignored.
void DimensionMgr::MakeHole(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < dimensionSlots.size())
        dimensionSlots[static_cast<std::size_t>(index)] = nullptr;
}

void DimensionMgr::ZeroTransform()
{
    accumulatedRotation = 0;
    accumulatedOffset = GenPoint();
    accumulatedFlip = false;
}

void DimensionMgr::Clear()
{
    dimensionSlots.clear();
    changedObjects.clear();
    movingDimensions.clear();
    workObjects.clear();
    detachDimensions.clear();
    accumulatedFlip = false;
}

// Forgets the pending move but keeps the registered dimensions, unlike Clear, which empties the
// slots as well.
void DimensionMgr::Reset()
{
    changedObjects.clear();
    movingDimensions.clear();
    detachDimensions.clear();
    workObjects.clear();
    ZeroTransform();
}

// ---------------------------------------------------------------------------------------
// Single dimensions and links.

bool DimensionMgr::AddDimension(Dimension* dim)
{
    if (!GEN_CHECK(dim != nullptr && dim->kind == VaskoObj::kDimensionOther))
        return false;
    // The first hole is reused before the list grows. With slots {A, null, C} a new dimension gets
    // index 1, and the one after it index 3.
    const auto hole = std::find(dimensionSlots.begin(), dimensionSlots.end(), nullptr);
    if (hole != dimensionSlots.end()) {
        *hole = dim;
        dim->managerIndex = static_cast<std::int32_t>(hole - dimensionSlots.begin());
    } else {
        dimensionSlots.push_back(dim);
        dim->managerIndex = static_cast<std::int32_t>(dimensionSlots.size() - 1);
    }
    return true;
}

// Unlike AddDimension, which hands out an index, this puts a dimension back at the index it
// already carries, because the links on its objects refer to that number.
bool DimensionMgr::PutDimensionAt(Dimension* dim)
{
    if (!GEN_CHECK(dim != nullptr))
        return false;
    // A negative index marks a dimension that is not in the register, so there is nothing to do
    // and that is no failure.
    if (dim->managerIndex < 0)
        return true;
    const auto index = static_cast<std::size_t>(dim->managerIndex);
    // Slots in between become holes: with 2 slots and index 5 the list grows to 6, and slots 2 to
    // 4 are null.
    if (index >= dimensionSlots.size())
        dimensionSlots.resize(index + 1, nullptr);
    // Replaces whatever the slot held, which is how a copy with the same index takes over from its
    // original.
    dimensionSlots[index] = dim;
    return true;
}

// Goes by the number the dimension itself carries, not by its position as GetSlot does. The two
// agree as long as slot and managerIndex match.
Dimension* DimensionMgr::FindDimensionByIndex(int i) const
{
    for (Dimension* dim : dimensionSlots)
        if (dim && dim->managerIndex == i)
            return dim;
    return nullptr;
}

// Sets only the dimension's side of the attachment; the link on the object has to be there
// already. A true quiet silences the assertion for an index outside the register, but the call
// still returns false.
bool DimensionMgr::AttachObject(int id, int anchor, DrawObj* obj, bool quiet)
{
    if (!GEN_CHECK(IsAttachable(obj)) || anchor < 0)
        return false;
    if (id < 0 || static_cast<std::size_t>(id) >= dimensionSlots.size()) {
        if (!quiet)
            GEN_FAIL();
        return false;
    }
    Dimension* dim = AssociativeAt(id);
    if (!dim)
        return false;
    // Links may arrive in any anchor order, so the list grows on demand: anchor 3 on a list of 2
    // resizes it to 4.
    if (anchor >= static_cast<int>(dim->AttachedObjects().size())) {
        if (dim->dimensionType == Dimension::kCentreMark && !dim->AttachedObjects().empty())
            GEN_FAIL();
        dim->ResizeAttachments(anchor + 1);
    }
    return dim->SetAttachedObject(anchor, obj);
}

// Clears whatever object is at the anchor; obj is not compared with it. ReplaceInDesign depends on
// the order of its calls for this reason.
bool DimensionMgr::DetachObject(int id, int anchor, DrawObj* obj)
{
    (void)obj;
    if (!GEN_CHECK(id >= 0 && static_cast<std::size_t>(id) < dimensionSlots.size()))
        return false;
    Dimension* dim = GetSlot(id);
    // A hole means the dimension has already gone, so there is no attachment left to clear.
    if (!dim)
        return true;
    if (!GEN_CHECK(anchor >= 0 && anchor < static_cast<int>(dim->AttachedObjects().size())))
        return false;
    return dim->SetAttachedObject(anchor, nullptr);
}

bool DimensionMgr::ReplaceInDesign(DrawObj* old, DrawObj* copy)
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    // This method takes over the copy: each failure path deletes it, so a caller must not use the
    // pointer after a false result.
    if (!GEN_CHECK(nets) || !GEN_CHECK(old && copy)) {
        delete copy;
        return false;
    }
    if (!nets->RemoveObject(old, 0, 1, 0, 1)) {
        delete copy;
        return false;
    }
    if (!nets->AddObject(copy, 1, 1)) {
        delete copy;
        return false;
    }
    // Both sides of every link follow the replacement: a dimension's slot holds the
    // copy, and the dimensions attached to an object point at its copy.
    RemoveObject(old);
    // This has to come after RemoveObject. DetachObject clears anchors without looking at who
    // holds them, so the other order would wipe out the attachments just made to the copy. Links
    // missing from the copy leave their anchors null.
    AddObject(copy);
    return true;
}

// Gives the objects their side of the links to a dimension that already lists them. The dimension
// needs its managerIndex first, since that number is written into the links.
bool DimensionMgr::AttachDimensionToObjects(Dimension* dim)
{
    if (!GEN_CHECK(dim != nullptr))
        return false;
    QuietChanges quiet;
    // Taken by value because the dimension's own list is rewritten inside the loop while the
    // original pointers are still needed for comparison.
    const std::vector<DrawObj*> attached = dim->AttachedObjects();
    std::vector<bool> handled(attached.size(), false);
    for (std::size_t i = 0; i < attached.size(); ++i) {
        DrawObj* obj = attached[i];
        if (handled[i] || !obj)
            continue;
        GEN_CHECK(!obj->IsSelected());
        DrawObj* copy = obj->Clone();
        if (!copy)
            return false;
        // An object at several anchors is cloned once and gets a link for each. For {A, B, A} the
        // copy of A receives anchors 0 and 2, and i = 2 is then skipped as handled.
        for (std::size_t j = i; j < attached.size(); ++j)
            if (attached[j] == obj) {
                copy->AddDimensionLink(dim->managerIndex, static_cast<int>(j));
                handled[j] = true;
            }
        if (!ReplaceInDesign(obj, copy))
            return false;
        // Sets the copy on dim directly, because AddObject reaches a dimension only through its
        // register slot and does nothing while the register is empty.
        for (std::size_t j = i; j < attached.size(); ++j)
            if (attached[j] == obj)
                dim->SetAttachedObject(static_cast<int>(j), copy);
    }
    return true;
}

// Unlinks the dimension from its objects and also removes it from the design, whereas
// DetachDimensionAt leaves it in the design with no attachments.
bool DimensionMgr::DetachDimension(Dimension* dim)
{
    if (!GEN_CHECK(dim != nullptr))
        return false;
    const int index = dim->managerIndex;
    std::vector<DrawObj*> done;
    for (DrawObj* obj : dim->AttachedObjects()) {
        if (!obj || Contains(done, obj))
            continue;
        done.push_back(obj);
        // A selected object is edited in place and keeps its identity; the others are replaced by
        // a copy without the links.
        if (obj->IsSelected()) {
            if (!obj->RemoveDimensionLinks(index))
                return false;
            continue;
        }
        DrawObj* copy = obj->Clone();
        if (!copy || !copy->RemoveDimensionLinks(index) || !ReplaceInDesign(obj, copy))
            return false;
    }
    MakeHole(index);
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    return nets && nets->RemoveObject(dim, 0, 1, 0, 1);
}

bool DimensionMgr::DetachDimensionAt(int i)
{
    Dimension* dim = GetSlot(i);
    if (!dim)
        return false;
    std::vector<DrawObj*> done;
    for (DrawObj* obj : dim->AttachedObjects()) {
        if (!obj || Contains(done, obj))
            continue;
        done.push_back(obj);
        DrawObj* copy = obj->Clone();
        if (!copy || !copy->RemoveDimensionLinks(i) || !ReplaceInDesign(obj, copy))
            return false;
    }
    // Emptied only after the loop, which reads this list to find the objects.
    dim->SetAttachedObjects({});
    MakeHole(i);
    return true;
}

// ---------------------------------------------------------------------------------------
// Objects the undo manager and the select tool hand over.

bool DimensionMgr::AddObject(DrawObj* obj)
{
    if (!obj)
        return true;
    // A dimension returns to the slot of its own index and is finished here; the link handling
    // below is for the other attachable objects.
    if (obj->kind == VaskoObj::kDimensionOther) {
        if (auto* dim = dynamic_cast<Dimension*>(obj))
            PutDimensionAt(dim);
        return true;
    }
    if (!IsAttachable(obj) || dimensionSlots.empty())
        return true;
    // Rebuilds the dimensions' side from the links the object carries. A link to an index beyond
    // the register raises an assertion here, since quiet is false.
    for (const Link& link : LinksOf(obj))
        AttachObject(link.id, link.anchor, obj, false);
    return true;
}

bool DimensionMgr::RemoveObject(DrawObj* obj)
{
    if (!obj)
        return true;
    if (obj->kind == VaskoObj::kDimensionOther) {
        // The slot is emptied only if it still holds this very dimension. Once a copy has taken
        // the slot, removing the original must not push the copy out.
        if (auto* dim = dynamic_cast<Dimension*>(obj); dim && GetSlot(dim->managerIndex) == dim)
            MakeHole(dim->managerIndex);
        return true;
    }
    if (!IsAttachable(obj) || dimensionSlots.empty())
        return true;
    for (const Link& link : LinksOf(obj))
        DetachObject(link.id, link.anchor, obj);
    return true;
}

// An object without links has nothing to re-attach; leaving it out keeps an undo
// replay of many plain objects free of work.
void DimensionMgr::NoteMovedObject(DrawObj* obj)
{
    if (IsAttachable(obj) && obj->GetDimensionLinkCount() > 0)
        AddOnce(workObjects, obj);
}

bool DimensionMgr::NoteChangedObject(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    // Ordinary associative dimensions are listed by index as moving. A centre mark goes to
    // changedObjects instead, because other dimensions can hang on it and have to be found through
    // its links.
    if (obj->kind == VaskoObj::kDimensionOther && !IsCentreMark(obj)) {
        if (const auto* dim = dynamic_cast<const Dimension*>(obj); dim && dim->managerIndex >= 0)
            AddOnce(movingDimensions, static_cast<int>(dim->managerIndex));
        return true;
    }
    if (IsDimensionKind(obj))
        GEN_CHECK(IsCentreMark(obj));
    else if (!IsAttachable(obj))
        GEN_FAIL();
    AddOnce(changedObjects, obj);
    return true;
}

// Lists the dimension as moving whatever its type, so a centre mark ends up in movingDimensions
// here and not in changedObjects.
bool DimensionMgr::NoteChangedDimension(DrawObj* obj)
{
    const auto* dim = dynamic_cast<const Dimension*>(obj);
    if (!GEN_CHECK(dim && obj->kind == VaskoObj::kDimensionOther))
        return false;
    if (dim->managerIndex >= 0)
        AddOnce(movingDimensions, static_cast<int>(dim->managerIndex));
    return true;
}

// Tells whether everything on the other side of the links is selected too. For a dimension empty
// anchors do not count against it; for an object a link to a hole gives false, and no links at all
// gives true.
bool DimensionMgr::IsMovedWhole(DrawObj* obj)
{
    if (!obj)
        return false;
    if (obj->kind == VaskoObj::kDimensionOther) {
        const auto* dim = dynamic_cast<const Dimension*>(obj);
        if (!dim)
            return false;
        for (const DrawObj* attached : dim->AttachedObjects())
            if (attached && !attached->IsSelected())
                return false;
        return true;
    }
    for (const Link& link : LinksOf(obj)) {
        const Dimension* dim = GetSlot(link.id);
        if (!dim || !dim->IsSelected())
            return false;
    }
    return true;
}

// The argument is a position in movingDimensions, not a slot: with {5, 2}, GetDimension(1) returns
// the dimension in slot 2.
DrawObj* DimensionMgr::GetDimension(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= movingDimensions.size())
        return nullptr;
    Dimension* dim = GetSlot(movingDimensions[static_cast<std::size_t>(i)]);
    if (!dim)
        return nullptr;
    GEN_CHECK(dim->kind == VaskoObj::kDimensionOther);
    return dim;
}

// Rotations add up and flips cancel in pairs, but the offset is replaced by the latest one. Two
// calls with rotation 90 and flip true leave 180, no flip and the second offset.
void DimensionMgr::AccumulateTransform(int rotation, const GenPoint& offset, bool flip)
{
    accumulatedRotation += rotation;
    accumulatedOffset = offset;
    if (flip)
        accumulatedFlip = !accumulatedFlip;
}

// ---------------------------------------------------------------------------------------
// Around a move.

bool DimensionMgr::NoteForMove(Dimension* dim, bool ask, bool* asked)
{
    // A selected dimension already travels with the selection, so it needs no entry in either
    // list.
    if (dim->IsSelected())
        return true;
    // Without a question to the user the dimension is not taken along; it is put down for
    // detaching.
    if (!ask) {
        AddOnce(detachDimensions, static_cast<int>(dim->managerIndex));
        return true;
    }
    // The flag belongs to the caller and is shared by the whole collection, so the user answers at
    // most once for all dimensions found.
    if (!*asked) {
        *asked = true;
        if (WarningBox(kButtonsOkCancel, kMessageAskMoveAttached, Owner()) != kAnswerOkYes) {
            // Cancelling empties changedObjects too, the list the caller is looping over, so the
            // false result must end that loop at once.
            Reset();
            return false;
        }
    }
    // The select tool takes only an object that is not marked selected yet.
    DesignContext* design = DesignContext::GetActive();
    if (model::SelectionLinks* selection = design ? design->GetSelectTool() : nullptr)
        selection->SetObjectSelected(dim, true, false);
    dim->SetSelected(true);
    // Files the dimension as moving, or appends a centre mark to changedObjects, where the loop in
    // CollectAttachedDimensions still reaches it.
    return NoteChangedObject(dim);
}

bool DimensionMgr::CollectAttachedDimensions(bool ask)
{
    workObjects.clear();
    bool asked = false;
    // Runs by index and reads the size again on each pass, because NoteForMove can append to
    // changedObjects and would invalidate iterators.
    for (std::size_t c = 0; c < changedObjects.size(); ++c) {
        for (const Link& link : LinksOf(changedObjects[c])) {
            Dimension* dim = FindDimensionByIndex(link.id);
            if (!dim)
                return false;
            if (!NoteForMove(dim, ask, &asked))
                return false;
            // Dimensions attached to the centre mark are followed here directly, since the mark is
            // not added to changedObjects when it is already selected or is only to be detached.
            if (IsCentreMark(dim))
                for (const Link& inner : LinksOf(dim)) {
                    Dimension* linked = FindDimensionByIndex(inner.id);
                    if (!linked)
                        return false;
                    if (!NoteForMove(linked, ask, &asked))
                        return false;
                }
        }
    }
    // Gathers the unselected objects on the other end of the affected dimensions. They stay where
    // they are, and UpdateAttachedDimensions removes their links.
    for (const std::vector<int>* list : {&movingDimensions, &detachDimensions})
        for (int index : *list)
            if (const Dimension* dim = GetSlot(index))
                for (DrawObj* obj : dim->AttachedObjects())
                    if (obj && !obj->IsSelected())
                        AddOnce(workObjects, obj);
    return true;
}

bool DimensionMgr::ReplaceWorkObjectsWithout(const std::vector<int>& indexes)
{
    // The entry is taken by reference and set to the copy, so that a second call, for the detached
    // dimensions, starts from the objects now in the design and not from the replaced ones.
    for (DrawObj*& obj : workObjects) {
        DrawObj* copy = obj->Clone();
        if (!copy)
            return false;
        for (int index : indexes)
            copy->RemoveDimensionLinks(index);
        if (!ReplaceInDesign(obj, copy))
            return false;
        obj = copy;
    }
    return true;
}

// Finishes what CollectAttachedDimensions prepared: it first cuts moving dimensions loose from the
// objects that stay, then detaches the dimensions that are not taken along.
bool DimensionMgr::UpdateAttachedDimensions()
{
    if (movingDimensions.empty() && detachDimensions.empty())
        return true;
    bool done = true;
    if (!movingDimensions.empty()) {
        // Change events are off only inside this block; the detaching below runs with the previous
        // setting.
        QuietChanges quiet;
        done = ReplaceWorkObjectsWithout(movingDimensions);
        // The moving dimension keeps its managerIndex, so AddObject can later return it to the
        // slot vacated here.
        for (int index : movingDimensions)
            MakeHole(index);
    }
    if (done && !detachDimensions.empty()) {
        done = ReplaceWorkObjectsWithout(detachDimensions);
        for (int index : detachDimensions) {
            // An index that was also in movingDimensions has already become a hole above and is
            // skipped.
            Dimension* dim = GetSlot(index);
            if (!dim)
                continue;
            DrawObj* copy = dim->Clone();
            if (!copy) {
                done = false;
                continue;
            }
            copy->ClearDimensionLinks();
            MakeHole(index);
            if (!ReplaceInDesign(dim, copy))
                done = false;
        }
    }
    // Done after failures as well, because the lists may still point at objects that have been
    // replaced.
    Reset();
    return done;
}

// Tries the accumulated transform on a clone of each registered dimension, so the original stays
// untouched in the design until the result is accepted. A problem with one dimension makes the
// result false but does not stop the others.
bool DimensionMgr::MoveDimensions(model::DrawPort* port, const GenPoint& delta)
{
    bool result = true;
    for (std::size_t i = 0; i < dimensionSlots.size(); ++i) {
        Dimension* dim = dimensionSlots[i];
        if (!dim || dim->managerIndex < 0)
            continue;
        std::unique_ptr<Dimension> copy(static_cast<Dimension*>(dim->Clone()));
        if (!copy) {
            result = false;
            continue;
        }
        const bool followed =
            copy->ApplyAccumulatedTransform(&delta, accumulatedRotation, &accumulatedOffset, accumulatedFlip);
        // The rejected copy is wiped from the screen and the original drawn again at its old
        // place; the original stays in the design and in its slot.
        if (LeavesWorkspace(copy->box)) {
            copy->Erase(port);
            dim->Draw(port, 0, 0);
            ErrorBox(kButtonsOk, kMessageOutsideWorkspace, Owner());
            result = false;
            continue;
        }
        if (followed) {
            // Ownership passes to ReplaceInDesign, which deletes the copy itself on failure, so
            // the smart pointer has to let go first.
            if (!ReplaceInDesign(dim, copy.release()))
                result = false;
            continue;
        }
        copy.reset();
        // With OK the dimension that cannot follow is unlinked and removed from the design. With
        // any other answer it stays as it was and the move reports false.
        if (ErrorBox(kButtonsOkCancel, kMessageCannotFollow, Owner()) == kAnswerOkYes) {
            dim->Erase(port);
            if (!DetachDimension(dim))
                result = false;
        } else {
            result = false;
        }
    }
    ZeroTransform();
    return result;
}

// Unlike MoveDimensions, this stops at the first dimension that leaves the workspace or cannot be
// replaced; those handled before it keep their new state. The accumulated transform is zeroed on
// every way out.
bool DimensionMgr::RecomputeAll(model::DrawPort* port, bool unselectedOnly)
{
    for (std::size_t i = 0; i < dimensionSlots.size(); ++i) {
        Dimension* dim = dimensionSlots[i];
        if (!dim || (unselectedOnly && dim->IsSelected()))
            continue;
        std::unique_ptr<Dimension> copy(static_cast<Dimension*>(dim->Clone()));
        if (!copy)
            continue;
        if (unselectedOnly)
            copy->RecomputeUnselected();
        else
            copy->RecomputeFromAttachedObjects();
        if (LeavesWorkspace(copy->box)) {
            copy->Erase(port);
            copy.reset();
            dim->Draw(port, 0, 0);
            // The pass over unselected dimensions gives no message and reports the problem only
            // through its result.
            if (!unselectedOnly)
                ErrorBox(kButtonsOk, kMessageOutsideWorkspace, Owner());
            ZeroTransform();
            return false;
        }
        if (!GEN_CHECK(ReplaceInDesign(dim, copy.release()))) {
            ZeroTransform();
            return false;
        }
    }
    ZeroTransform();
    return true;
}

bool DimensionMgr::RecomputeMovedDimensions(model::DrawPort* port)
{
    return RecomputeAll(port, false);
}

bool DimensionMgr::RecomputeUnselectedDimensions(model::DrawPort* port)
{
    return RecomputeAll(port, true);
}

bool DimensionMgr::RemoveInvalidDimensions(model::DrawPort* port)
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    for (std::size_t i = 0; i < dimensionSlots.size(); ++i) {
        Dimension* dim = dimensionSlots[i];
        if (!dim || dim->managerIndex < 0)
            continue;
        const auto& attached = dim->AttachedObjects();
        // One null anchor is enough to make a dimension invalid. With {A, null}, A is replaced by
        // a copy without the links and the dimension is removed. An empty list contains no null
        // and is left alone.
        if (std::find(attached.begin(), attached.end(), nullptr) == attached.end())
            continue;
        const int index = dim->managerIndex;
        std::vector<DrawObj*> done;
        for (DrawObj* obj : attached) {
            if (!obj || Contains(done, obj))
                continue;
            done.push_back(obj);
            DrawObj* copy = obj->Clone();
            if (!copy || !copy->RemoveDimensionLinks(index) || !ReplaceInDesign(obj, copy))
                return false;
        }
        dim->Erase(port);
        MakeHole(index);
        if (!nets || !nets->RemoveObject(dim, 0, 1, 0, 1))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// After undo, redo and reading.

void DimensionMgr::ReattachDimensions(bool validate)
{
    if (!dimensionSlots.empty())
        for (DrawObj* obj : workObjects) {
            if (!IsAttachable(obj))
                continue;
            // The validate flag is passed as quiet: a link to an index beyond the register raises
            // no assertion when ValidateAttachments is about to judge all links anyway.
            for (const Link& link : LinksOf(obj))
                AttachObject(link.id, link.anchor, obj, validate);
        }
    workObjects.clear();
    if (validate)
        ValidateAttachments();
}

// Checks both sides of the links over all layers. The outcome is all or nothing: a single mismatch
// clears every link found and the whole register.
bool DimensionMgr::ValidateAttachments()
{
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    std::vector<DrawObj*> objects;
    if (layers)
        for (Layer* layer = layers->First(); layer; layer = layers->Next())
            if (layer->locator)
                model::WalkAllObjects(*layer->locator, [&objects](DrawObj& obj) {
                    objects.push_back(&obj);
                    return true;
                });

    bool consistent = true;
    for (const DrawObj* obj : objects) {
        if (obj->GetDimensionLinkCount() == 0)
            continue;
        // Among associative dimensions only a centre mark may carry links of its own, as only it
        // can have other dimensions attached.
        if (obj->kind == VaskoObj::kDimensionOther && !IsCentreMark(obj))
            consistent = false;
        for (const Link& link : LinksOf(obj))
            if (!FindDimensionByIndex(link.id))
                consistent = false;
    }
    for (const Dimension* dim : dimensionSlots) {
        if (!dim || !consistent)
            continue;
        const auto& attached = dim->AttachedObjects();
        // There has to be one entry per measured point; an entry may be null and still counts.
        if (attached.size() != dim->MeasuredPoints().size())
            consistent = false;
        const bool centre = dim->dimensionType == Dimension::kCentreMark;
        if (centre && attached.size() != 1)
            consistent = false;
        for (std::size_t anchor = 0; anchor < attached.size() && consistent; ++anchor) {
            const DrawObj* obj = attached[anchor];
            if (!obj)
                continue;
            if (centre && obj->kind != VaskoObj::kQenPad && obj->kind != VaskoObj::kDimensionAnchor &&
                obj->kind != VaskoObj::kVaskoArc && obj->kind != VaskoObj::kCompInstance)
                consistent = false;
            // An attached dimension has to be a centre mark, and a centre mark cannot in turn be
            // attached to another one.
            if (IsDimensionKind(obj) && (!IsCentreMark(obj) || centre))
                consistent = false;
            // The object has to point back at this dimension. A link with the right index is
            // enough; its anchor is not compared.
            bool linked = false;
            for (const Link& link : LinksOf(obj))
                linked = linked || link.id == dim->managerIndex;
            if (!linked)
                consistent = false;
        }
    }
    if (consistent)
        return true;

    for (DrawObj* obj : objects)
        obj->ClearDimensionLinks();
    for (Dimension* dim : dimensionSlots)
        if (dim) {
            dim->SetAttachedObjects({});
            // With -1 the dimension counts as unregistered, so PutDimensionAt leaves it out if it
            // is added again.
            dim->managerIndex = -1;
        }
    // With no slots left, AddObject and RemoveObject skip link handling until a dimension is
    // registered again.
    dimensionSlots.clear();
    WarningBox(kButtonsOk, kMessageLinksCleared, Owner());
    return false;
}
