/*
 * Reduces the pads of a stack to single values, a hole size and a rotation, worked out anew on
 * each call. Pad order matters, as the first match on a layer wins.
 */
#include "translator/PadsPadStack.h"

#include "translator/PadsFileStructure.h"

namespace {

bool IsSizedPlainPad(const TPad& pad)
{
    // Relies on the order of the shape codes: thermals and antipads come after RectangleFinger.
    return pad.Shape <= PadsShape::RectangleFinger && pad.Length != 0 && pad.Size != 0;
}

}  // namespace

double TPadStack::GetSize() const
{
    const TPad* top = FindPad(PadsPadLayer::Top);
    return top ? top->Drill : 0;
}

TPad* TPadStack::FindPad(int32_t layer) const
{
    for (TPad* pad : Pads) {
        if (pad->Layer == layer)
            return pad;
    }
    return nullptr;
}

double TPadStack::StackRotation() const
{
    if (Pads.Empty())
        return 0;
    const TPadsFileStructure* root = GetFileStructure(this);
    const int32_t maxUsed = root ? root->Board.MaxUsedLayer : 2;

    const TPad* top = nullptr;
    const TPad* bottom = nullptr;
    bool innerSized = false;
    for (const TPad* pad : Pads) {
        if (!IsSizedPlainPad(*pad))
            continue;
        if (pad->Layer == PadsPadLayer::Top && !top)
            top = pad;
        else if (pad->Layer == PadsPadLayer::Bottom && !bottom)
            bottom = pad;
        else if (pad->Layer > 0 && pad->Layer < maxUsed)
            innerSized = true;
    }
    // Exactly one outer side has a sized plain pad and no numbered layer below maxUsed has one, so
    // that side decides.
    if ((top != nullptr) != (bottom != nullptr) && !innerSized)
        return top ? top->Rotation : bottom->Rotation;

    double current = Pads.First()->Rotation;
    double remembered = 0;
    for (int i = 1; i < Pads.Count(); ++i) {
        const TPad* pad = Pads.Items(i);
        // Skipped pads leave both values alone; rotations 0 (top), 90, 45 (bottom) end with
        // current 0 and remembered 45, so 45 is returned.
        if (pad->Rotation == current || pad->Layer > maxUsed)
            continue;
        if (pad->Layer == PadsPadLayer::Top)
            current = pad->Rotation;
        else
            remembered = pad->Rotation;
    }
    if (current == 0 && remembered != 0)
        return remembered;
    return current;
}

double TPadsVia::GetSize() const
{
    if (ViaDrill != 0)
        return ViaDrill;
    double smallest = 0;
    for (const TPad* pad : Pads) {
        // Zero in `smallest` means none found yet: drills 0, 12, 8 give 8.
        if (pad->Drill > 0 && (smallest == 0 || pad->Drill < smallest))
            smallest = pad->Drill;
    }
    return smallest;
}
