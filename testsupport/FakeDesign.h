#pragma once

#include "cmn/model/objects/DesignContext.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/rules/RulesMgr.h"
#include "gen/GenStr.h"

#include <string>
#include <vector>

namespace testsupport {

// The one stand-in for the design document in the tests of the model and the layers
// above it: every role of the model and of the rules, answered from public slots a
// test fills (null or the plain default until it does), with counts of the calls that
// change the design. A test derives from it only to watch or vary an operation.
class FakeDesign : public DesignContext, public rules::RulesDesign {
public:
    FakeDesign() = default;
    FakeDesign(const FakeDesign&) = delete;
    FakeDesign& operator=(const FakeDesign&) = delete;

    // The document.
    void SetModified() override { ++modifiedCount; }
    void ClearUndoHistory() override { ++undoClearedCount; }
    bool IsUndoReplaying() override { return undoReplaying; }
    void SetWorkspaceSize(int width, int height) override
    {
        workspaceWidth = width;
        workspaceHeight = height;
    }
    const GenRect* GetWorkspaceExtent() override { return workspace; }
    bool BeginDraw() override
    {
        ++drawCount;
        return hasPort;
    }
    void EndDraw() override { ++endDrawCount; }
    int GetDefaultRipup() override { return defaultRipup; }
    bool GetRoundCornerOption() override { return roundCorners; }
    int GetDesignType() const override { return designType; }
    int GetPathName(char* buffer, int length) const override
    {
        GenStrCopy(buffer, pathName.c_str(), length);
        return static_cast<int>(std::string(buffer).size());
    }

    // Relative coordinates: the origin as set, and each recorded offset from it.
    void SetRelativeOrigin(const GenPoint* pt) override
    {
        relativeOriginSet = pt != nullptr;
        if (pt)
            relativeOrigin = *pt;
    }
    bool RecordRelativeCoordinates(const GenPoint* pt) override
    {
        if (!relativeOriginSet || !pt)
            return false;
        relativeOffsets.emplace_back(pt->x - relativeOrigin.x, pt->y - relativeOrigin.y);
        return true;
    }

    // The managers.
    model::NetLinks* GetNetLinks() override { return netLinks; }
    NetMgr* GetNetMgr() override { return nets; }
    NetClassMgr* GetNetClassMgr() override { return classes; }
    RoomMgr* GetRoomMgr() override { return rooms; }
    AttrMgr* GetAttrMgr() override { return attrs; }
    LayerMgr* GetLayerMgr() override { return layers; }
    StyleMgr* GetTextStyleMgr() override { return textStyles; }
    StyleMgr* GetSecondStyleMgr() override { return secondStyles; }
    model::DimensionLinks* GetDimensionLinks() override { return dimensions; }
    model::ReadSerialMap* GetReadSerialMap() override { return readSerialMap; }
    model::GridLinks* GetGridLinks() override { return grid; }
    ExchangeWriter* GetExchangeWriter() override { return exchangeWriter; }
    model::ExchangeStream* GetExchangeStream() override { return exchangeStream; }
    EditHandles* GetEditHandles() override { return editHandles; }
    model::SelectionLinks* GetSelectTool() override { return selectTool; }
    FieldMgr* GetFieldMgr() override { return fields; }

    // The listeners, and the rules' own managers behind them.
    model::ChangeRecorder* GetChangeRecorder() override { return ecoMgr; }
    model::RoomObserver* GetRoomObserver() override { return observerMgr; }
    model::RuleRecalculation* GetRuleRecalculation() override { return rulesMgr; }
    EcoMgr* GetEcoMgr() override { return ecoMgr; }
    ObserverMgr* GetObserverMgr() override { return observerMgr; }
    RulesMgr* GetRulesMgr() override { return rulesMgr; }

    GenPoint relativeOrigin;
    bool relativeOriginSet = false;
    std::vector<GenPoint> relativeOffsets;

    int modifiedCount = 0;
    int undoClearedCount = 0;
    int drawCount = 0;
    int endDrawCount = 0;
    int workspaceWidth = 0;
    int workspaceHeight = 0;

    bool undoReplaying = false;
    const GenRect* workspace = nullptr;
    bool hasPort = false;
    int defaultRipup = 1;
    bool roundCorners = false;
    int designType = 0;
    std::string pathName;

    model::NetLinks* netLinks = nullptr;
    NetMgr* nets = nullptr;
    NetClassMgr* classes = nullptr;
    RoomMgr* rooms = nullptr;
    AttrMgr* attrs = nullptr;
    LayerMgr* layers = nullptr;
    StyleMgr* textStyles = nullptr;
    StyleMgr* secondStyles = nullptr;
    model::DimensionLinks* dimensions = nullptr;
    model::ReadSerialMap* readSerialMap = nullptr;
    model::GridLinks* grid = nullptr;
    ExchangeWriter* exchangeWriter = nullptr;
    model::ExchangeStream* exchangeStream = nullptr;
    EditHandles* editHandles = nullptr;
    model::SelectionLinks* selectTool = nullptr;
    FieldMgr* fields = nullptr;
    EcoMgr* ecoMgr = nullptr;
    ObserverMgr* observerMgr = nullptr;
    RulesMgr* rulesMgr = nullptr;
};

}  // namespace testsupport
