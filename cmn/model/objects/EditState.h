#pragma once

#include "gen/GenPoint.h"

#include <memory>

class Line;

namespace model {

// The state of interactive editing that belongs to the program rather than to one
// object: only one object is placed or dragged at a time, and every place-line tool
// sees the same orthogonal drawing mode. Tests reset it between cases.
struct EditState {
    EditState();
    ~EditState();
    EditState(const EditState&) = delete;
    EditState& operator=(const EditState&) = delete;

    // Back to the state at start-up; rubber lines still held are deleted undrawn.
    void Reset();

    // The end of the line being moved: 0 none (the whole line moves), 1 its first end
    // point, 2 its second.
    int grabbedEnd = 0;
    // The place-line tool's orthogonal drawing mode, 0..7.
    int orthoMode = 0;

    // The arc being placed: its first point (B) and the point last given (A), and the
    // rubber lines that join them to the centre; no rubber line outside a placement.
    GenPoint arcFirstPoint;
    GenPoint arcCurrentPoint;
    std::unique_ptr<Line> rubberLine1;
    std::unique_ptr<Line> rubberLine2;
    // The arc handle being dragged: 0 none (the whole arc moves), 1 the start handle,
    // 2 the end handle, 3 the middle handle (the radius).
    int arcDragMode = 0;
    // The point of the arc handle being dragged.
    GenPoint arcDragPoint;
};

// The one edit state of the program.
EditState& Edit();

}  // namespace model
