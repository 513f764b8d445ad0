#pragma once

#include "cmn/core/AString.h"

#include <vector>

class DrawObj;
class GenPoint;
class GenRect;
class QenPad;

// One graphics of a footprint pattern (an alternate view of the same footprint): its
// name, its pads and its lines and arcs, all in pattern-local coordinates. It owns them.
class QenPatternGraphics {
public:
    QenPatternGraphics() = default;
    // Deletes every pad and item.
    ~QenPatternGraphics();
    QenPatternGraphics(const QenPatternGraphics&) = delete;
    QenPatternGraphics& operator=(const QenPatternGraphics&) = delete;

    // A new graphics with the source's name and clones of its pads and items in the same
    // order (the caller owns it); null when a clone cannot be made.
    static QenPatternGraphics* Clone(const QenPatternGraphics& source);

    // Each applies to every pad, then to every item. A turn may be by any angle (a host's
    // rotation from -3600 to 3600): it turns as the same angle from 0 to 3599.
    void MoveBy(const GenPoint& offset, const GenRect* limit);
    void Rotate(int angle, const GenPoint& centre, const GenRect* limit);
    void Rotate90(const GenPoint& centre, const GenRect* limit);
    void Flip(const GenPoint* axis, int flag);

    // From placed to pattern-local coordinates: mirrored about the origin when mirrored,
    // turned back by the angle, moved by minus the origin. ToPlaced undoes it.
    void ToLocal(bool mirrored, int angle, const GenPoint& origin);
    void ToPlaced(bool mirrored, int angle, const GenPoint& origin);

    void AppendPads(std::vector<QenPad*>& out) const;
    void AppendItems(std::vector<DrawObj*>& out) const;
    // out becomes pad count + 1 entries with each pad at the index of its number; entry 0
    // and the numbers no pad has stay null. Pads numbered outside 1..count are reported
    // and left out.
    void GetPadsByNumber(std::vector<QenPad*>& out) const;
    // Deletes every pad and then every item; the name stays.
    void Clear();

    // Take ownership.
    void AddPad(QenPad* pad) { pads.push_back(pad); }
    void AddItem(DrawObj* item) { items.push_back(item); }
    const std::vector<QenPad*>& GetPads() const { return pads; }
    const std::vector<DrawObj*>& GetItems() const { return items; }
    int GetPadCount() const { return static_cast<int>(pads.size()); }

    AString name;

private:
    std::vector<QenPad*> pads;
    std::vector<DrawObj*> items;
};
