/*
 * Owns the pads and drawn items of one footprint view and passes each geometric change to the pads
 * and then to the items, so both stay aligned. ToLocal and ToPlaced convert the whole set between
 * placed and pattern-local coordinates by running mirror, turn and move in opposite orders. They
 * change the objects in place and record nothing about the current system, so callers must pair
 * them with the same arguments.
 */
#include "QEN/hostlink/QenPatternGraphics.h"

#include "QEN/hostlink/QenPad.h"
#include "cmn/model/objects/DrawObj.h"
#include "gen/GenAssert.h"

#include <memory>
#include <new>

namespace {

constexpr int kFullTurn = 3600;

// A turn by any angle as the same turn from 0 to 3599: the graphics' arcs turn only so.
int WithinOneTurn(long long angle)
{
    // The remainder keeps the sign of the angle: -900 stays -900 and becomes 2700 below, while
    // 3600 gives 0.
    const long long turn = angle % kFullTurn;
    return static_cast<int>(turn < 0 ? turn + kFullTurn : turn);
}

}  // namespace

QenPatternGraphics::~QenPatternGraphics()
{
    Clear();
}

void QenPatternGraphics::Clear()
{
    for (QenPad* pad : pads) {
        GEN_CHECK(pad != nullptr);
        delete pad;
    }
    pads.clear();
    for (DrawObj* item : items) {
        GEN_CHECK(item != nullptr);
        delete item;
    }
    items.clear();
}

QenPatternGraphics* QenPatternGraphics::Clone(const QenPatternGraphics& source)
{
    // The copy owns each clone as soon as it is in a list, so an early return deletes those
    // already made through the destructor.
    std::unique_ptr<QenPatternGraphics> copy(new (std::nothrow) QenPatternGraphics);
    if (!GEN_CHECK(copy != nullptr))
        return nullptr;
    copy->name = source.name;
    copy->pads.reserve(source.pads.size());
    for (QenPad* pad : source.pads) {
        auto* padCopy = pad ? static_cast<QenPad*>(pad->Clone()) : nullptr;
        if (!GEN_CHECK(padCopy != nullptr))
            return nullptr;
        copy->pads.push_back(padCopy);
    }
    copy->items.reserve(source.items.size());
    for (DrawObj* item : source.items) {
        DrawObj* itemCopy = item ? item->Clone() : nullptr;
        if (!GEN_CHECK(itemCopy != nullptr))
            return nullptr;
        copy->items.push_back(itemCopy);
    }
    return copy.release();
}

template <typename Operation>
static void ForEach(const std::vector<QenPad*>& pads, const std::vector<DrawObj*>& items, Operation operation)
{
    for (QenPad* pad : pads) {
        // A null entry is reported and skipped; the rest of the list is still processed.
        if (GEN_CHECK(pad != nullptr))
            operation(*pad);
    }
    for (DrawObj* item : items) {
        if (GEN_CHECK(item != nullptr))
            operation(*item);
    }
}

void QenPatternGraphics::MoveBy(const GenPoint& offset, const GenRect* limit)
{
    ForEach(pads, items, [&](DrawObj& obj) { obj.MoveBy(&offset, limit); });
}

void QenPatternGraphics::Rotate(int angle, const GenPoint& centre, const GenRect* limit)
{
    const int turn = WithinOneTurn(angle);
    if (turn == 0)
        return;
    ForEach(pads, items, [&](DrawObj& obj) { obj.Rotate(turn, &centre, limit); });
}

void QenPatternGraphics::Rotate90(const GenPoint& centre, const GenRect* limit)
{
    ForEach(pads, items, [&](DrawObj& obj) { obj.Rotate90(&centre, limit); });
}

void QenPatternGraphics::Flip(const GenPoint* axis, int flag)
{
    ForEach(pads, items, [&](DrawObj& obj) { obj.Flip(axis, flag); });
}

void QenPatternGraphics::ToLocal(bool mirrored, int angle, const GenPoint& origin)
{
    // The mirror is undone first because ToPlaced applies it last. Turning before it would turn
    // the mirrored shape the wrong way.
    if (mirrored)
        Flip(&origin, 0);
    // The remainder is taken in the wider type before the sign changes, so even the lowest int can
    // be negated. An angle of 900 is passed as -900 and turned as 2700.
    Rotate(static_cast<int>(-(static_cast<long long>(angle) % kFullTurn)), origin, nullptr);
    MoveBy(GenPoint(-origin.x, -origin.y), nullptr);
}

void QenPatternGraphics::ToPlaced(bool mirrored, int angle, const GenPoint& origin)
{
    // Moving first puts the local zero point on the origin. The origin is then both the centre of
    // the turn and a point of the mirror axis, so later steps leave it in place.
    MoveBy(origin, nullptr);
    Rotate(angle, origin, nullptr);
    if (mirrored)
        Flip(&origin, 0);
}

void QenPatternGraphics::AppendPads(std::vector<QenPad*>& out) const
{
    out.insert(out.end(), pads.begin(), pads.end());
}

void QenPatternGraphics::AppendItems(std::vector<DrawObj*>& out) const
{
    out.insert(out.end(), items.begin(), items.end());
}

void QenPatternGraphics::GetPadsByNumber(std::vector<QenPad*>& out) const
{
    // The extra entry lets a pad number serve directly as the index: three pads give four entries,
    // with pad 3 at index 3. Earlier contents of out are dropped.
    out.assign(pads.size() + 1, nullptr);
    for (QenPad* pad : pads) {
        if (!GEN_CHECK(pad != nullptr))
            continue;
        // Pad numbers come from the host; one outside 1..count has no entry.
        if (!GEN_CHECK(pad->padNumber >= 1 && static_cast<std::size_t>(pad->padNumber) <= pads.size()))
            continue;
        // When two pads share a number, the later one in the list takes the entry.
        out[static_cast<std::size_t>(pad->padNumber)] = pad;
    }
}
