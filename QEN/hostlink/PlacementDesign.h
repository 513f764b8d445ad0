#pragma once

#include "QEN/hostlink/HostInventory.h"
#include "cmn/model/objects/DesignContext.h"

#include <string>
#include <vector>

class AppPoly;
class CompInstance;
class Constraint;
class Design;
class PartitionMgr;
class SetMgr;
class VaskoArray;
class GenPoint;

namespace hostlink {

// What the host link and the placement objects ask of QEN's design document, which owns
// every member named here (created with the design, deleted with it). The managers the
// framework's design already holds (layers, nets, rooms, rules, net classes, the select
// tool) are reached through the design itself.
class PlacementDesign {
public:
    virtual ~PlacementDesign();

    // The design document these members belong to.
    virtual Design& GetDocument() = 0;
    // Component definitions (QenComponent), patterns (QenPattern), pad styles (QenPadStyle)
    // and pad shapes (PadShapeObj), each a set by id and name.
    virtual SetMgr& GetComponentSet() = 0;
    virtual SetMgr& GetPatternSet() = 0;
    virtual SetMgr& GetPadStyleSet() = 0;
    virtual SetMgr& GetPadShapeSet() = 0;
    virtual PartitionMgr& GetPartitionMgr() = 0;
    // The joined board outline; empty when the design has none (a schematic).
    virtual AppPoly& GetBoardOutline() = 0;
    // The keepouts (PolyKeepout) and the outlines of pads that belong to no component
    // (VaskoPoly), both owned by the design.
    virtual VaskoArray& GetKeepouts() = 0;
    virtual VaskoArray& GetFreePadOutlines() = 0;
    // Quarter turns 0..3 of the host's view.
    virtual int GetViewRotation() const = 0;
    virtual void SetViewRotation(int quarterTurns) = 0;
    // "PCB" or "SCH".
    virtual const char* GetHostKind() const = 0;
    // After a rotation, flip or move of a placed component (about the pivot, or its own
    // location when null): the board overlay's area is repainted while the overlay is on.
    virtual void OnCompInstanceChanged(CompInstance& instance, const GenPoint* pivot) = 0;
    // Repaints the board outline's area of the active view.
    virtual void InvalidateBoardArea() = 0;
    // Whether the overlay shows the rule a constraint of this domain and attribute stands
    // for, so that changing it needs a repaint.
    virtual bool IsDisplayedRuleConstraint(const Constraint& constraint) = 0;
    // The rules of the design whose evaluation failed, as the user knows them
    // ("Nets{SIG1}.Width"): their attributes hold an error message, not a value, and the
    // write-back sends none of them.
    virtual std::vector<std::string> RulesInError() = 0;
    // The title the document's windows show (a load gives it the host design's name).
    virtual void SetTitle(const char* title) = 0;
    // A component instance entered the design (a load, a move, an undo or a redo): the
    // design-manager pane is told to refresh its row.
    virtual void PostComponentRowUpdate(CompInstance& instance) = 0;

    // What the design's load read from the host and its write-backs put there: the
    // entries of host lists that a write-back may delete.
    HostInventory& GetHostInventory() { return hostInventory; }

    // The active design in this role, null when none is open.
    static PlacementDesign* Current();

private:
    HostInventory hostInventory;
};

}  // namespace hostlink
