#pragma once

#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/SetMgr.h"
#include "testsupport/FakeDesign.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace placementtest {

// The design document's placement members, answered from public slots the tests set: the
// sets, partitions, outline and keepouts, the view's rotation, the host's kind and the
// title; the calls that repaint are counted. A test design that is also the document
// derives from it beside the document and points document at itself.
class FakePlacementDesign : public hostlink::PlacementDesign {
public:
    FakePlacementDesign()
    {
        components.InitDefault(true);
        patterns.InitDefault(true);
        padStyles.InitDefault(true);
        padShapes.InitDefault(true);
    }

    Design& GetDocument() override
    {
        if (!document) {
            std::fputs("the test design has no document\n", stderr);
            std::abort();
        }
        return *document;
    }
    SetMgr& GetComponentSet() override { return components; }
    SetMgr& GetPatternSet() override { return patterns; }
    SetMgr& GetPadStyleSet() override { return padStyles; }
    SetMgr& GetPadShapeSet() override { return padShapes; }
    PartitionMgr& GetPartitionMgr() override { return partitions; }
    AppPoly& GetBoardOutline() override { return outline; }
    VaskoArray& GetKeepouts() override { return keepouts; }
    VaskoArray& GetFreePadOutlines() override { return freePads; }
    int GetViewRotation() const override { return viewRotation; }
    void SetViewRotation(int quarterTurns) override { viewRotation = quarterTurns; }
    const char* GetHostKind() const override { return hostKind.c_str(); }
    void OnCompInstanceChanged(CompInstance&, const GenPoint*) override { ++changedCount; }
    void InvalidateBoardArea() override { ++boardInvalidations; }
    bool IsDisplayedRuleConstraint(const Constraint&) override { return displayedRules; }
    std::vector<std::string> RulesInError() override { return rulesInError; }
    void SetTitle(const char* text) override { title = text ? text : ""; }
    void PostComponentRowUpdate(CompInstance&) override { ++rowUpdates; }

    int rowUpdates = 0;
    SetMgr components;
    SetMgr patterns;
    SetMgr padStyles;
    SetMgr padShapes;
    PartitionMgr partitions;
    AppPoly outline;
    VaskoArray keepouts;
    VaskoArray freePads;
    int viewRotation = 0;
    std::string hostKind = "PCB";
    int changedCount = 0;
    int boardInvalidations = 0;
    bool displayedRules = false;
    std::vector<std::string> rulesInError;
    std::string title;
    Design* document = nullptr;
};

// A stand-in design in both roles at once: the model's active design and the placement
// members, whose partitions belong to it. Made active, it is what PlacementDesign::Current
// answers.
class ActivePlacementDesign : public testsupport::FakeDesign, public FakePlacementDesign {
public:
    ActivePlacementDesign() { partitions.SetDesign(this); }
};

}  // namespace placementtest
