/*
 * Runs a union or difference of two closed contours through Clipper and returns the outer
 * boundaries. Points are copied into Clipper paths, the operation yields a tree of nested
 * contours, and a walk over that tree copies the outer ones back. The tree form is needed because
 * it tells holes from outer contours.
 */
#include "gen/PolygonClipper.h"

#include <polyclipping/clipper.hpp>

namespace {

ClipperLib::Path ToPath(std::span<const GenPoint> points)
{
    ClipperLib::Path path;
    path.reserve(points.size());
    for (const GenPoint& p : points)
        path.emplace_back(p.x, p.y);
    return path;
}

std::vector<GenPoint> FromPath(const ClipperLib::Path& path)
{
    std::vector<GenPoint> points;
    points.reserve(path.size());
    // The result's coordinates come from the inputs' or from crossings between
    // them, so they stay within the 32-bit range of the operands.
    for (const ClipperLib::IntPoint& p : path)
        points.emplace_back(static_cast<int>(p.X), static_cast<int>(p.Y));
    return points;
}

void CollectOuters(const ClipperLib::PolyNode& node, std::vector<std::vector<GenPoint>>& outers)
{
    // The walk also descends through holes, since an island inside a hole is an outer contour
    // again.
    for (const ClipperLib::PolyNode* child : node.Childs) {
        if (!child->IsHole()) {
            ClipperLib::Path contour = child->Contour;
            // Clipper's orientation is true for counter-clockwise contours with y pointing up;
            // others are reversed on a copy, leaving the tree unchanged.
            if (!ClipperLib::Orientation(contour))
                ClipperLib::ReversePath(contour);
            outers.push_back(FromPath(contour));
        }
        CollectOuters(*child, outers);
    }
}

}  // namespace

namespace gen {

std::vector<std::vector<GenPoint>> ClipOuterContours(std::span<const GenPoint> subject, std::span<const GenPoint> clip,
                                                     ClipOperation operation)
{
    ClipperLib::Clipper clipper;
    clipper.AddPath(ToPath(subject), ClipperLib::ptSubject, true);
    clipper.AddPath(ToPath(clip), ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    const ClipperLib::ClipType type =
        operation == ClipOperation::Union ? ClipperLib::ctUnion : ClipperLib::ctDifference;
    std::vector<std::vector<GenPoint>> outers;
    // A failed run returns the same empty list as a result with no area, so callers cannot tell
    // them apart.
    if (!clipper.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
        return outers;
    CollectOuters(tree, outers);
    return outers;
}

}  // namespace gen
