#pragma once

#include "cmn/model/DesignContext.h"
#include "cmn/model/tests/ModelTestObjects.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/ObserverMgr.h"

#include <string>
#include <vector>

// An active design for the undo manager's tests: its observer manager with one
// listening observer, its ECO manager, and a dimension manager that notes what the
// replay asks of it.
namespace undotest {

// Hears component moves, the notice the tests post while a step is recorded.
class MoveListener : public Observer {
public:
    void OnCompMove(const char* componentName) override { heard.emplace_back(componentName); }

    std::vector<std::string> heard;
};

class DimensionLog : public model::DimensionLinks {
public:
    bool LinksOn() const override { return true; }
    void NoteMovedObject(DrawObj* obj) override { log.push_back("moved " + Name(obj)); }
    void Reset() override { log.push_back("reset"); }
    bool AddObject(DrawObj* obj) override
    {
        log.push_back("add " + Name(obj));
        return true;
    }
    bool RemoveObject(DrawObj* obj) override
    {
        log.push_back("remove " + Name(obj));
        return true;
    }
    void ReattachDimensions(bool recompute) override { log.push_back(recompute ? "reattach+" : "reattach"); }

    static std::string Name(const DrawObj* obj) { return std::to_string(obj->serialNumber); }

    std::vector<std::string> log;
};

// The ECO manager with every host-level apply refused.
class TestEcoMgr : public EcoMgr {
public:
    bool ApplyWasIs(const char*, const char*) override { return false; }
    bool ApplyGateSwap(const char*, const char*) override { return false; }
    bool ApplyPinSwap(const char*, const char*, const char*, const char*) override { return false; }
    bool ApplyNetRename(const char*, const char*) override { return false; }
    bool ApplyCompAdd(const char*, const char*, const char*) override { return false; }
    bool ApplyCompDelete(const char*) override { return false; }
    bool ApplyCompReplace(const char*, const char*, const char*) override { return false; }
    bool ApplyCompAttrAdd(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return false;
    }
    bool ApplyCompAttrModify(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return false;
    }
    bool ApplyCompAttrDelete(const char*, const char*) override { return false; }
    bool ApplyCompAttrAddShort(const char*, const char*, const char*) override { return false; }
    bool ApplyCompAttrModifyShort(const char*, const char*, const char*) override { return false; }
    bool ApplyCompAttrDeleteShort(const char*, const char*) override { return false; }
    bool ApplyNetAdd(const char*) override { return false; }
    bool ApplyNetDelete(const char*) override { return false; }
    bool ApplyNetNodeAdd(const char*, const char*, const char*) override { return false; }
    bool ApplyNetNodeDelete(const char*, const char*, const char*) override { return false; }
    bool ApplyNetMerge(const char*, const char*) override { return false; }
    bool ApplyNetSplit(const char*, const char*, VaskoSList*) override { return false; }
    bool ApplyNetAttrAdd(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return false;
    }
    bool ApplyNetAttrModify(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return false;
    }
    bool ApplyNetAttrDelete(const char*, const char*) override { return false; }
};

class TestDesign : public DesignContext {
public:
    TestDesign() { observers.AddObserver(&listener); }

    void SetModified() override {}
    void ClearUndoHistory() override {}
    void SetWorkspaceSize(int, int) override {}
    bool BeginDraw() override { return false; }
    void EndDraw() override {}
    model::DimensionLinks* GetDimensionMgr() override { return withDimensions ? &dimensions : nullptr; }
    ObserverMgr* GetObserverMgr() override { return withObservers ? &observers : nullptr; }
    EcoMgr* GetEcoMgr() override { return withEco ? &eco : nullptr; }

    MoveListener listener;
    ObserverMgr observers;
    DimensionLog dimensions;
    TestEcoMgr eco;
    bool withDimensions = false;
    bool withObservers = true;
    bool withEco = true;
};

}  // namespace undotest
